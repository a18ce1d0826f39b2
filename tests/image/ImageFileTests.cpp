/*
 * Checks the image encoders and the durable file write that puts their output on disk. The encoder
 * tests draw a pattern, encode it, and either decode it again or compare the bytes of two
 * encodings. The file tests each work in a fresh folder and replace single save steps through
 * SaveSteps, to fail one or to stop in the middle. Forked writers that get killed, and files
 * planted by hand, then show which leftovers the next write removes.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files/DurableWrite.h"
#include "platform/image/Encoders.h"
#include "tests/image/Decode.h"

namespace {

namespace fs = std::filesystem;

// Smooth ramps with a hard edge: what a screen of panels and text looks like to a codec.
zk::RgbImage Pattern(int w, int h) {
  zk::RgbImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.Row(y) + x * 3;
      // The max keeps a one-pixel side from dividing by zero. With w = 5, x = 2 gives 2 * 255 / 4
      // = 127.
      p[0] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
      p[1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
      // The edge lies at w / 2; a width of 1 has no left half, so its only pixel gets 220.
      p[2] = x < w / 2 ? 40 : 220;
    }
  return img;
}

// The mean absolute difference per colour byte, on a scale of 0 to 255. Both images must have the
// same size, since `b` is read by the indices of `a`, and must not be empty. The casts to int let
// a difference go below zero before abs.
double MeanError(const zk::RgbImage& a, const zk::RgbImage& b) {
  double sum = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
  return sum / static_cast<double>(a.rgb.size());
}

TEST(Encoders, PngKeepsEveryPixel) {
  // Covers a single pixel, odd sides and a full screen; PNG is lossless, so the bytes must match
  // exactly.
  for (auto [w, h] : {std::pair{1, 1}, {3, 5}, {1080, 1540}}) {
    zk::RgbImage img = Pattern(w, h);
    zk::EncodedImage png = zk::EncodePng(img);
    ASSERT_TRUE(png.Ok()) << png.error;
    auto back = zt::DecodePng(png.bytes);
    ASSERT_TRUE(back) << w << "x" << h;
    EXPECT_EQ(back->width, w);
    EXPECT_EQ(back->height, h);
    EXPECT_EQ(back->rgb, img.rgb) << w << "x" << h;
  }
}

TEST(Encoders, JpegDecodesToTheSameSizeAndNearlyTheSamePixels) {
  // JPEG is lossy, so each case has its own bound on the mean error. 17x9 is not a multiple of the
  // 8-pixel block, which leaves partly filled blocks at the right and bottom edges.
  for (auto [w, h, quality, worst] : {std::tuple{1080, 1540, 75, 4.0}, {720, 1026, 75, 4.0}, {17, 9, 100, 6.0}}) {
    zk::RgbImage img = Pattern(w, h);
    zk::EncodedImage jpeg = zk::EncodeJpeg(img, quality);
    ASSERT_TRUE(jpeg.Ok()) << jpeg.error;
    auto back = zt::DecodeJpeg(jpeg.bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, w);
    EXPECT_EQ(back->height, h);
    EXPECT_LT(MeanError(img, *back), worst) << w << "x" << h << " q" << quality;
  }
}

// Looks at both effects of quality: the lower one must give fewer bytes and also stray further
// from the source.
TEST(Encoders, QualityChangesTheFile) {
  zk::RgbImage img = Pattern(200, 200);
  auto low = zk::EncodeJpeg(img, 10), high = zk::EncodeJpeg(img, 95);
  ASSERT_TRUE(low.Ok() && high.Ok());
  EXPECT_LT(low.bytes.size(), high.bytes.size());
  EXPECT_GT(MeanError(img, *zt::DecodeJpeg(low.bytes)), MeanError(img, *zt::DecodeJpeg(high.bytes)));
}

// The same pixels as a capture reads them (a surface's B, G, R and an unused byte) make the same
// files as in plain RGB.
TEST(Encoders, BgrxPixelsEncodeAsTheirRgb) {
  for (auto [w, h] : {std::pair{1, 1}, {17, 9}, {1080, 1540}}) {
    zk::RgbImage rgb = Pattern(w, h), bgrx(w, h, zk::PixelLayout::Bgrx);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = rgb.Row(y) + x * 3;
        uint8_t* q = bgrx.Row(y) + x * 4;
        // Swaps red and blue. The single pixel of the 1x1 pattern is 0, 0, 220 in RGB and becomes
        // 220, 0, 0 here. The fourth byte varies so that an encoder that let it in would give
        // other files.
        q[0] = p[2], q[1] = p[1], q[2] = p[0], q[3] = static_cast<uint8_t>(x * 7 + y);  // noise: never read
      }
    EXPECT_EQ(zk::EncodeJpeg(bgrx, 75).bytes, zk::EncodeJpeg(rgb, 75).bytes) << w << "x" << h;
    EXPECT_EQ(zk::EncodePng(bgrx).bytes, zk::EncodePng(rgb).bytes) << w << "x" << h;
    // Two failed encodings would be equal as well, both empty, so this makes sure there was
    // something to compare.
    EXPECT_FALSE(zk::EncodeJpeg(bgrx, 75).bytes.empty());
  }
}

// Pixels lent in place (a render target's region) have rows further apart than their width:
// they encode as the same region copied out.
TEST(Encoders, AViewWithWiderRowsEncodesAsItsRegionCopied) {
  // The region is 19x11 at (5, 3): it ends at column 24 of 37 and row 14 of 21, so there are
  // foreign pixels on every side.
  const int w = 37, h = 21, x0 = 5, y0 = 3, cw = 19, ch = 11;
  zk::RgbImage wide(w, h, zk::PixelLayout::Bgrx), cut(cw, ch, zk::PixelLayout::Bgrx);
  for (size_t i = 0; i < wide.rgb.size(); ++i) wide.rgb[i] = static_cast<uint8_t>(i * 31 + i / 7);
  for (int y = 0; y < ch; ++y) std::copy_n(wide.Row(y0 + y) + x0 * 4, cw * 4, cut.Row(y));
  // Points at the region's first pixel but steps by the wide image's rows. Only 19 * 4 = 76 bytes
  // of each row belong to the region; stepping by 76 would read on in the same row.
  const zk::PixelView view{wide.Row(y0) + x0 * 4, cw, ch, wide.RowBytes(), zk::PixelLayout::Bgrx};
  EXPECT_EQ(zk::EncodeJpeg(view, 75).bytes, zk::EncodeJpeg(cut, 75).bytes);
  EXPECT_EQ(zk::EncodePng(view).bytes, zk::EncodePng(cut).bytes);
  EXPECT_TRUE(zk::EncodePng(view).Ok());
}

TEST(Encoders, RefuseWhatCannotBeEncoded) {
  zk::RgbImage empty;
  zk::RgbImage torn(4, 4);
  // 10 bytes where 4 * 4 * 3 = 48 are needed.
  torn.rgb.resize(10);
  zk::RgbImage tornBgrx(4, 4, zk::PixelLayout::Bgrx);
  // 48 bytes where four bytes a pixel need 64, so a size check that ignores the layout would let
  // this one through.
  tornBgrx.rgb.resize(4 * 4 * 3);  // the size of RGB pixels, not of these
  for (const zk::RgbImage* img : {&empty, &torn, &tornBgrx}) {
    EXPECT_FALSE(zk::EncodePng(*img).Ok());
    EXPECT_FALSE(zk::EncodeJpeg(*img, 75).Ok());
  }
  // One below and one above the accepted quality range; the image itself is sound, so only the
  // quality can be refused.
  for (int q : {0, 101}) EXPECT_FALSE(zk::EncodeJpeg(Pattern(8, 8), q).Ok()) << q;
}

// Gives each test an empty folder and removes it with all its content afterwards. Entries and Read
// look at the folder directly, so a forgotten temporary shows up in the count.
class Folder : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of its own: under node every process has the same pid, and the cases run at once.
    std::string made = (fs::path(::testing::TempDir()) / "zorvik_durable_XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so `made` is copied to `dir_` only
    // afterwards.
    ASSERT_NE(::mkdtemp(made.data()), nullptr);
    dir_ = made;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  size_t Entries() { return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {})); }
  fs::path dir_;
};

TEST_F(Folder, WritesAndReplacesWholeFiles) {
  std::string problem;
  ASSERT_TRUE(zk::WriteFileDurably(dir_ / "a.jpg", "first", problem)) << problem;
  ASSERT_TRUE(zk::WriteFileDurably(dir_ / "a.jpg", "second, longer", problem)) << problem;
  EXPECT_EQ(Read(dir_ / "a.jpg"), "second, longer");
  // One entry means that the temporary of each write is gone, renamed over the target.
  EXPECT_EQ(Entries(), 1u);
}

// Fails one step the way the disk would.
struct FailingSteps : zk::SaveSteps {
  // The single step that fails; the others go through to the real SaveSteps, so the failure meets
  // a genuine half-done save.
  enum Step { kWrite, kFlush, kRename, kSync } failing;
  explicit FailingSteps(Step s) : failing(s) {}
  bool WriteAll(int fd, std::string_view bytes) override {
    if (failing != kWrite) return SaveSteps::WriteAll(fd, bytes);
    // Half of it lands, then the disk is full.
    SaveSteps::WriteAll(fd, bytes.substr(0, bytes.size() / 2));
    // Set after the real write, which may change errno itself. The reported problem is expected to
    // carry this reason.
    errno = ENOSPC;
    return false;
  }
  // The comma sets errno first and then yields false, the way a failed system call reports.
  bool Flush(int fd) override { return failing == kFlush ? (errno = EIO, false) : SaveSteps::Flush(fd); }
  bool Rename(const std::string& a, const std::string& b) override {
    return failing == kRename ? (errno = EACCES, false) : SaveSteps::Rename(a, b);
  }
  bool SyncFolder(const std::string& f) override {
    return failing == kSync ? (errno = EIO, false) : SaveSteps::SyncFolder(f);
  }
};

TEST_F(Folder, AFailedStepLeavesTheOldFileAndNoTemporary) {
  // The folder sync is not in this list: it comes after the rename, when the old file has already
  // been replaced.
  for (auto [step, why] : {std::pair{FailingSteps::kWrite, "No space left on device"},
                           {FailingSteps::kFlush, "Input/output error"},
                           {FailingSteps::kRename, "Permission denied"}}) {
    std::string problem;
    // Written without the failing steps, so each round starts from the same whole file.
    ASSERT_TRUE(zk::WriteFileDurably(dir_ / "a.jpg", "old picture", problem));
    FailingSteps steps(step);
    EXPECT_FALSE(zk::WriteFileDurably(dir_ / "a.jpg", "new picture that does not fit", problem, &steps));
    EXPECT_NE(problem.find(why), std::string::npos) << problem;
    EXPECT_EQ(Read(dir_ / "a.jpg"), "old picture");
    EXPECT_EQ(Entries(), 1u) << "a temporary file was left behind after step " << step;
  }
}

TEST_F(Folder, AFolderThatWontSyncIsReportedThoughTheFileIsWhole) {
  FailingSteps steps(FailingSteps::kSync);
  std::string problem;
  // False here doesn't mean that the old state was kept: the rename is done and the new file stays
  // in place. Only its survival of a power loss is in doubt.
  EXPECT_FALSE(zk::WriteFileDurably(dir_ / "b.jpg", "picture", problem, &steps));
  EXPECT_EQ(Read(dir_ / "b.jpg"), "picture");
  EXPECT_EQ(Entries(), 1u);
}

TEST_F(Folder, AMissingFolderOrAFileInTheWayFails) {
  std::string problem;
  EXPECT_FALSE(zk::WriteFileDurably(dir_ / "missing" / "a.jpg", "x", problem));
  EXPECT_NE(problem.find("No such file"), std::string::npos) << problem;
  // A plain file where a folder is expected gives a different reason from a folder that is
  // missing.
  ASSERT_TRUE(zk::WriteFileDurably(dir_ / "plain", "x", problem));
  EXPECT_FALSE(zk::WriteFileDurably(dir_ / "plain" / "a.jpg", "x", problem));
  EXPECT_NE(problem.find("Not a directory"), std::string::npos) << problem;
}

// A writer that stops for good half way through its file, in a process of its own; it says so on
// `ready` first.
pid_t StartStuckWriter(const fs::path& file, int ready) {
  // The parent returns at once with the child's pid, or -1 if the fork failed; all that follows
  // runs in the child, which must never return into the test runner.
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  struct Stuck : zk::SaveSteps {
    int ready = -1;
    bool WriteAll(int fd, std::string_view bytes) override {
      // 12 of the 25 bytes land before the signal on `ready`, so whoever has read that byte knows
      // the temporary exists and is half full.
      SaveSteps::WriteAll(fd, bytes.substr(0, bytes.size() / 2));
      if (::write(ready, "r", 1) != 1) ::_exit(3);
      // pause returns after a handled signal, hence the loop; only a kill ends this writer.
      for (;;) ::pause();
    }
  } steps;
  steps.ready = ready;
  std::string problem;
  zk::WriteFileDurably(file, "a picture that never ends", problem, &steps);
  ::_exit(0);
}

// Sorted because a directory iterator gives no fixed order, and the tests compare whole lists.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Each round kills a writer in the middle of its save, checks that its temporary is there, then
// writes b.jpg. That write goes to another name, so the sweep has to cover the folder and not just
// leftovers of its own target.
TEST_F(Folder, WhatAKilledWriterLeftIsSweptByTheNextWriteIntoTheFolder) {
  std::string problem;
  ASSERT_TRUE(zk::WriteFileDurably(dir_ / "a.jpg", "old picture", problem)) << problem;
  // Killed while replacing a file, and while writing one that is not there yet.
  for (const char* target : {"a.jpg", "shared img.jpg"}) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = StartStuckWriter(dir_ / target, ready[1]);
    ASSERT_GT(pid, 0);
    char c = 0;
    // Blocks until the child has written its half, so the kill can't come too early.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // A temporary is named after its target, then ".tmp-", the writer's pid, a dash and a further
    // part that this check leaves open.
    const std::string left = std::string(target) + ".tmp-" + std::to_string(pid) + "-";
    const std::vector<std::string> names = Names(dir_);
    // Without this, the test would also pass if the killed writer had left nothing to sweep.
    ASSERT_EQ(std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n.starts_with(left); }), 1)
        << target;
    ASSERT_TRUE(zk::WriteFileDurably(dir_ / "b.jpg", "next picture", problem)) << problem;
    EXPECT_EQ(Names(dir_), (std::vector<std::string>{"a.jpg", "b.jpg"})) << target;
    EXPECT_EQ(Read(dir_ / "a.jpg"), "old picture");
    EXPECT_EQ(Read(dir_ / "b.jpg"), "next picture");
  }
}

// The sweep takes only what a writer of ours left: a temporary still locked by its writer, and
// names that only look alike, stay.
TEST_F(Folder, TheSweepLeavesLiveTemporariesAndOtherFiles) {
  struct Planted {
    const char* name;
    bool locked;
    bool swept;
  };
  // A name is swept only if it has a target, ".tmp-", a number, a dash and a number, with nothing
  // after. The unswept ones each break one part: no second number, a letter or nothing for the
  // first, no target, an ending behind. a.jpg.tmp-77-1 has the right form and is spared by its
  // lock alone.
  const Planted planted[] = {
      {"a.jpg.tmp-4000001-0", false, true}, {"shared img.jpg.tmp-12-345", false, true},
      {"a.jpg.tmp-77-1", true, false},      {"a.jpg.tmp-77", false, false},
      {"a.jpg.tmp-x-1", false, false},      {"a.jpg.tmp--1", false, false},
      {".tmp-1-2", false, false},           {"a.jpg.tmp-1-2.jpg", false, false},
      {"a.jpg.tmp-XXXXXX", false, false},
  };
  std::vector<int> held;
  std::vector<std::string> want = {"b.jpg"};
  for (const Planted& p : planted) {
    std::ofstream(dir_ / p.name) << "half";
    if (p.locked) {
      // flock belongs to the open file, not the process, so this lock also stands against another
      // open made by the sweep in this same process. The descriptor is kept, since closing it
      // would drop the lock.
      held.push_back(::open((dir_ / p.name).c_str(), O_RDONLY | O_CLOEXEC));
      ASSERT_EQ(::flock(held.back(), LOCK_EX | LOCK_NB), 0);
    }
    if (!p.swept) want.push_back(p.name);
  }
  std::sort(want.begin(), want.end());
  std::string problem;
  ASSERT_TRUE(zk::WriteFileDurably(dir_ / "b.jpg", "picture", problem)) << problem;
  // Two of the nine planted files go; the other seven and b.jpg remain.
  EXPECT_EQ(Names(dir_), want);
  for (int fd : held) ::close(fd);
}

}  // namespace
