#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Assets/Scripts/Capture.h"
#include "platform/android/PermissionBridge.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/SoftwareCameras.h"
#include "platform/screenshot/ScreenshotPackage.h"
#include "tests/image/Decode.h"
#include "tests/render/RenderedGame.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;

const std::string kRead = "android.permission.READ_EXTERNAL_STORAGE";
const std::string kWrite = "android.permission.WRITE_EXTERNAL_STORAGE";
const std::string kSorry = "Sorry. The file has not been saved.";

std::vector<uint8_t> ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Every file below `dir`, relative to it.
std::vector<std::string> FilesBelow(const fs::path& dir) {
  std::vector<std::string> out;
  if (!fs::exists(dir)) return out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), dir).string());
  std::sort(out.begin(), out.end());
  return out;
}

// A capture straight from the gate, then the flash to its end.
const char* kCaptureScript =
    "call Capture.StoragePermissionRequest\n%ANSWER%frames 1\nwait 0.7\nframes 1\ndump Capture\ndump "
    "GameManager.PopupSave\n";

// `answer`: the player's answer to the capture's request, after refusing the one made at start.
std::string Script(const std::string& answer) {
  std::string s = (answer.empty() ? "" : "answer deny\n") + std::string(kCaptureScript);
  s.replace(s.find("%ANSWER%"), 8, answer.empty() ? "" : answer + "\n");
  return s;
}

// Save on the result screen hides the way home for the picture. Whatever the player answers to
// the storage question, the way home is there again once it is over: after a refusal at once
// (no picture, no save popup), after a grant once the save popup's OK is pressed.
TEST(Capture, TheWayHomeComesBackWhateverTheAnswer) {
  struct Case {
    std::vector<std::string> grants;
    std::string answer;  // empty: nothing is asked
    bool homeAfterAnswer;
  };
  const Case cases[] = {
      {{}, "answer deny", true},
      {{kRead}, "answer deny", false},  // read was granted already: the picture is taken
      {{}, "answer grant", false},
      {{kRead, kWrite}, "", false},
  };
  for (const Case& c : cases) {
    zt::RunOptions options;
    options.args = {"--platform", "android", "--sdk", "29"};
    for (const std::string& g : c.grants) options.args.insert(options.args.end(), {"--grant", g});
    std::string label = std::to_string(c.grants.size()) + " granted, " + c.answer;
    bool asksAtStart = std::find(c.grants.begin(), c.grants.end(), kWrite) == c.grants.end();
    std::string script =
        std::string(asksAtStart ? "answer deny\n" : "") +
        "call GameManager.StartGame\ncall MemoryController.Challenge\nwait 0.5\nselect wrong\n"
        "wait 2\npress SaveButton\ndump Capture.DisableObjests\n" +
        (c.answer.empty() ? "" : c.answer + "\n") +
        "frames 1\ndump Capture.DisableObjests\nwait 1\ndump GameManager.PopupSave\npress SaveOK\nframes "
        "1\ndump Capture.DisableObjests\n";
    zt::RunResult r = zt::RunScript(script, options);
    ASSERT_EQ(r.exitCode, 0) << label << r.err;
    std::vector<nlohmann::json> d = r.Dumps();
    ASSERT_EQ(d.size(), 4u) << label << r.out;
    EXPECT_FALSE(d[0]["Capture.DisableObjests[0].active"]) << label;
    EXPECT_EQ(d[1]["Capture.DisableObjests[0].active"], c.homeAfterAnswer) << label;
    bool pictured = !c.homeAfterAnswer;
    EXPECT_EQ(d[2]["GameManager.PopupSave.active"], pictured) << label;
    if (pictured) {
      EXPECT_TRUE(d[3]["Capture.DisableObjests[0].active"]) << label;
    }
  }
}

struct RouteCase {
  std::vector<std::string> args;
  std::string answer;    // the player's answer to the request, if one is asked
  bool asks;             // a permission request shows
  std::string saveLine;  // the package call, empty when nothing is saved
  std::string file;      // below the home folder
  std::string message;   // %HOME% stands for the home folder
};

TEST(Capture, RoutesByPlatformLevelAndAnswer) {
  const std::vector<std::string> phone = {"--platform", "android", "--clock", "2024-01-31T23:59:59"};
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> a = phone;
    a.insert(a.end(), more.begin(), more.end());
    return a;
  };
  const RouteCase cases[] = {
      {with({"--sdk", "29"}), "answer grant", true,
       "P save-jpeg /storage/emulated/0/Zorvik/20240131_235959.jpg 75 1080x1540",
       "storage/emulated/0/Zorvik/20240131_235959.jpg", "Saved as /storage/emulated/0/Zorvik/20240131_235959.jpg"},
      {with({"--sdk", "30"}), "answer grant", true, "P save-gallery 75 1080x1540",
       "storage/emulated/0/Pictures/Zorvik/Zorvik_20240131_235959.jpg", "Saved as /Pictures/Zorvik"},
      {with({"--sdk", "29"}), "answer deny", true, "", "", ""},
      {with({"--sdk", "30"}), "answer deny", true, "", "", ""},
      {with({"--sdk", "30", "--grant", kRead, "--grant", kWrite, "--screen", "720x1280"}), "", false,
       "P save-gallery 75 720x1026", "storage/emulated/0/Pictures/Zorvik/Zorvik_20240131_235959.jpg",
       "Saved as /Pictures/Zorvik"},
      {{"--clock", "2024-01-31T23:59:59"},
       "",
       false,
       "P save-jpeg %HOME%/Pictures/Zorvik/20240131_235959.jpg 75 1080x1540",
       "Pictures/Zorvik/20240131_235959.jpg",
       "Saved as %HOME%/Pictures/Zorvik/20240131_235959.jpg"},
  };
  for (const RouteCase& c : cases) {
    zt::TempHome home;
    zt::RunOptions options;
    options.home = &home;
    options.args = c.args;
    zt::RunResult r = zt::RunScript(Script(c.answer), options);
    std::string label = c.args.back() + " " + c.answer;
    ASSERT_EQ(r.exitCode, 0) << label << r.err;
    auto sub = [&](std::string s) {
      if (size_t at = s.find("%HOME%"); at != std::string::npos) s.replace(at, 6, home.Path().string());
      return s;
    };
    EXPECT_EQ(r.HasLine("P permission-request " + kRead + "," + kWrite), c.asks) << label;
    nlohmann::json dump = r.Dumps().at(0);
    EXPECT_EQ(dump["Capture.PopupPathInfo.text"], sub(c.message)) << label;
    EXPECT_TRUE(dump["Capture.ButtonRestart.active"] && dump["Capture.ButtonShare.active"] &&
                dump["Capture.ButtonSave.active"]);
    EXPECT_FALSE(dump["Capture.blink.active"]) << label;
    if (c.saveLine.empty()) {
      EXPECT_EQ(r.Count("D ImageCapture()"), 0u) << label;
      EXPECT_FALSE(r.Dumps().at(1)["GameManager.PopupSave.active"]) << "a refusal ends silently: " << label;
      EXPECT_TRUE(FilesBelow(home.Path() / "storage").empty() && FilesBelow(home.Path() / "Pictures").empty());
      continue;
    }
    EXPECT_EQ(r.Count("D ImageCapture()"), 1u) << "one request, one picture: " << label;
    EXPECT_TRUE(r.HasLine(sub(c.saveLine))) << label << "\n" << r.out;
    EXPECT_TRUE(r.Dumps().at(1)["GameManager.PopupSave.active"]) << label;
    auto jpeg = zt::DecodeJpeg(ReadFile(home.Path() / c.file));
    ASSERT_TRUE(jpeg) << label << ": no JPEG at " << c.file;
    int w = c.saveLine.find("720x") != std::string::npos ? 720 : 1080;
    EXPECT_EQ(jpeg->width, w);
    EXPECT_EQ(jpeg->height, Capture::PictureHeight(w));
  }
}

TEST(Capture, DebugLinesOfASavedPicture) {
  zt::TempHome home;
  zt::RunOptions options;
  options.home = &home;
  options.args = {"--platform",          "android", "--sdk", "29",      "--clock",
                  "2024-01-31T23:59:59", "--grant", kRead,   "--grant", kWrite};
  zt::RunResult r = zt::RunScript(Script(""), options);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string file = "/storage/emulated/0/Zorvik/20240131_235959.jpg";
  std::vector<std::string> want = {"ImageCapture()",
                                   "persistentDataPath : /storage/emulated/0/Android/data/com.zorvik.memory/files",
                                   "folderPath : /storage/emulated/0/Zorvik/",
                                   "sdkLevel : 29",
                                   "Success : " + file,
                                   "sdkLevel : 29"};
  std::vector<std::string> lines = r.Tagged('D');
  auto first = std::find(lines.begin(), lines.end(), want[0]);
  ASSERT_LE(std::distance(first, lines.end()), static_cast<long>(lines.size()));
  EXPECT_EQ(std::vector<std::string>(first, std::min(lines.end(), first + static_cast<long>(want.size()))), want)
      << r.out;
  EXPECT_TRUE(r.HasLine("P gallery-refresh " + file));
  EXPECT_TRUE(r.HasLine("P sfx fx soundShutter"));
}

// Launches the game in-process with the real off-screen renderer and file package.
struct CaptureRig {
  explicit CaptureRig(int api = 0, zk::Vec2 screen = {1080, 1920}) : permissions(api) {
    options.media.cameras = &cameras;
    options.media.screenshots = &files;
    options.screen = screen;
    options.clock = zk::LocalTime{2024, 1, 31, 23, 59, 59};
    if (api > 0) {
      options.android = true;
      options.permissions = &permissions;
      permissions.SetGranted(kRead, true);
      permissions.SetGranted(kWrite, true);
    }
  }
  zk::render::SoftwareCameras cameras{zt::SharedFonts()};
  zk::FileScreenshots files{"/storage/emulated/0/Pictures"};
  zk::PendingPermissions permissions;
  zt::GameOptions options;
};

void ToResultScreen(zt::RenderedGame& g) {
  g.ToQuestView();
  g.Game().Select(g.Game().AnyWrong());
  g.Frames(130);
  ASSERT_TRUE(g.Object("ResultUI").ActiveSelf());
}

// The file is the result screen as that frame drew it, the bottom W x (W x 1.426) of it, with
// black above a screen too short for it.
TEST(Capture, ThePictureIsTheResultScreen) {
  for (auto [w, h] : {std::pair{1080, 1920}, {720, 1280}, {1080, 1200}}) {
    CaptureRig rig(29, {static_cast<float>(w), static_cast<float>(h)});
    zt::RenderedGame g(rig.options);
    ToResultScreen(g);
    g.Game().CallOperation("Capture", "StoragePermissionRequest");
    g.Frames(1);  // drawn on the surface, then captured at the end of the same frame
    std::vector<std::string> saved = FilesBelow(g.Game().Home() / "storage/emulated/0/Zorvik");
    ASSERT_EQ(saved.size(), 1u);
    auto jpeg = zt::DecodeJpeg(ReadFile(g.Game().Home() / "storage/emulated/0/Zorvik" / saved[0]));
    ASSERT_TRUE(jpeg) << w << "x" << h;
    int ph = Capture::PictureHeight(w);
    ASSERT_EQ(jpeg->width, w);
    ASSERT_EQ(jpeg->height, ph);
    double error = 0;
    long samples = 0;
    for (int y = 0; y < ph; y += 3)
      for (int x = 0; x < w; x += 3) {
        int screenY = h - ph + y;
        zk::Color want = screenY >= 0 ? g.Pixel(x, screenY) : zk::Color{0, 0, 0, 255};
        const uint8_t* got = jpeg->Row(y) + x * 3;
        error += std::abs(got[0] - want.r) + std::abs(got[1] - want.g) + std::abs(got[2] - want.b);
        samples += 3;
      }
    EXPECT_LT(error / static_cast<double>(samples), 3.0) << w << "x" << h;
    EXPECT_EQ(g.Scene().FindComponent<zk::Camera>()->targetTexture, nullptr);
    EXPECT_EQ(g.GetEngine().readSource, nullptr);
  }
}

// The cameras draw a target of the last size on a surface they keep: a target made while that
// one lives has pixels of its own, each holds what the scene showed when it was drawn, and the
// kept surface, a target of its own and a new size draw alike.
TEST(Capture, TargetsKeepTheirOwnPixelsAndDrawAlike) {
  CaptureRig rig;
  zt::GameFixture game(rig.options);
  game.Wait(4);  // the splash goes
  std::string problem;
  auto drawn = [&](zk::CameraRenderer& cameras, int w, int h) {
    std::unique_ptr<zk::RenderTarget> t = cameras.CreateTarget(w, h, 24, problem);
    EXPECT_TRUE(t && cameras.Render(nullptr, *t, problem)) << problem;
    return t;
  };
  auto pixels = [&](zk::RenderTarget& t) {
    zk::RgbImage p(t.width, t.height, zk::PixelLayout::Bgrx);
    EXPECT_TRUE(t.ReadPixels({0, 0, t.width, t.height}, p, 0, 0, problem)) << problem;
    return p.rgb;
  };
  std::unique_ptr<zk::RenderTarget> first = drawn(rig.cameras, 1080, 1920);
  ASSERT_TRUE(first);
  const std::vector<uint8_t> mainScreen = pixels(*first);
  game.GetScene().FindObject("Blink")->SetActive(true);
  std::unique_ptr<zk::RenderTarget> second = drawn(rig.cameras, 1080, 1920);
  ASSERT_TRUE(second);
  const std::vector<uint8_t> flashed = pixels(*second);
  EXPECT_TRUE(flashed != mainScreen) << "the flash did not show";
  EXPECT_TRUE(pixels(*first) == mainScreen) << "the second target was drawn over the first";
  first.reset();
  second.reset();
  std::unique_ptr<zk::RenderTarget> again = drawn(rig.cameras, 1080, 1920);
  ASSERT_TRUE(again);
  EXPECT_TRUE(pixels(*again) == flashed) << "the kept surface and a target of its own differ";
  again.reset();
  zk::render::SoftwareCameras fresh{zt::SharedFonts()};
  for (int i = 0; i < 2; ++i) {  // a new size, then the same again
    std::unique_ptr<zk::RenderTarget> small = drawn(rig.cameras, 720, 1280), cold = drawn(fresh, 720, 1280);
    ASSERT_TRUE(small && cold);
    EXPECT_TRUE(pixels(*small) == pixels(*cold)) << "after a new size, the same again: " << i;
  }
}

// A target told which part will be read draws only that part, and gives there the pixels a
// whole drawing does: the capture's bottom rows, and a band whose edges cut the title picture
// (scaled), a panel and texts.
TEST(Capture, APartToldAheadIsDrawnAsTheWholeDrawsIt) {
  struct Case {
    const char* screen;
    zk::RectInt part;
  };
  const int w = 1080, h = 1920;
  const Case cases[] = {{"main", {0, 0, w, Capture::PictureHeight(w)}},
                        {"main", {131, 1300, 517, 333}},
                        {"result", {0, 0, w, Capture::PictureHeight(w)}},
                        {"result", {40, 700, 1000, 501}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(c.part.y));
    CaptureRig rig;
    zt::RenderedGame g(rig.options);
    if (std::string(c.screen) == "result")
      ToResultScreen(g);
    else
      g.Frames(240);
    // The part first, on a surface that holds nothing yet; the whole on cameras of their own.
    zk::render::SoftwareCameras wholeCameras{zt::SharedFonts()};
    std::string problem;
    auto read = [&](zk::CameraRenderer& cameras, bool told) {
      std::unique_ptr<zk::RenderTarget> t = cameras.CreateTarget(w, h, 24, problem);
      zk::RgbImage p(c.part.width, c.part.height, zk::PixelLayout::Bgrx);
      if (!t) return p;
      if (told) t->WillRead(c.part);
      EXPECT_TRUE(cameras.Render(nullptr, *t, problem) && t->ReadPixels(c.part, p, 0, 0, problem)) << problem;
      return p;
    };
    zk::RgbImage part = read(rig.cameras, true), whole = read(wholeCameras, false);
    EXPECT_TRUE(part.rgb == whole.rgb);
  }
}

// The kept surface lends its pixels as they are, the same as a read copies; a texture of its own,
// and a region reaching past the target, have none to lend.
TEST(Capture, TheKeptSurfaceLendsThePixelsAReadCopies) {
  CaptureRig rig;
  zt::GameFixture game(rig.options);
  game.Wait(4);
  std::string problem;
  std::unique_ptr<zk::RenderTarget> kept = rig.cameras.CreateTarget(720, 1280, 24, problem),
                                    own = rig.cameras.CreateTarget(720, 1280, 24, problem);
  ASSERT_TRUE(kept && own) << problem;
  ASSERT_TRUE(rig.cameras.Render(nullptr, *kept, problem) && rig.cameras.Render(nullptr, *own, problem)) << problem;
  for (zk::RectInt r : {zk::RectInt{0, 0, 720, 1026}, zk::RectInt{33, 400, 100, 7}}) {
    std::optional<zk::PixelView> lent = kept->PixelsInPlace(r);
    ASSERT_TRUE(lent && lent->Valid()) << r.x;
    zk::RgbImage copy(r.width, r.height, zk::PixelLayout::Bgrx);
    ASSERT_TRUE(kept->ReadPixels(r, copy, 0, 0, problem)) << problem;
    EXPECT_EQ(lent->layout, zk::PixelLayout::Bgrx);
    ASSERT_EQ(lent->width, r.width);
    ASSERT_EQ(lent->height, r.height);
    bool same = true;
    for (int y = 0; y < r.height; ++y)
      same = same && std::equal(copy.Row(y), copy.Row(y) + copy.RowBytes(), lent->Row(y));
    EXPECT_TRUE(same) << r.x;
    EXPECT_FALSE(own->PixelsInPlace(r)) << "a texture lent pixels";
  }
  EXPECT_FALSE(kept->PixelsInPlace({0, 0, 720, 1281}));
  EXPECT_FALSE(kept->PixelsInPlace({-1, 0, 720, 100}));
}

TEST(Capture, MessagesByLanguageReadAtStart) {
  struct Case {
    std::string language;
    int api;
    std::string message;
  };
  const std::string file = "/storage/emulated/0/Zorvik/20240131_235959.jpg";
  const Case cases[] = {
      {"kr", 29, file + " 으로 저장되었습니다."},
      {"kr", 30, "/Pictures/Zorvik 에 저장되었습니다."},
      {"jp", 29, "Saved as " + file},
      {"", 30, "Saved as /Pictures/Zorvik"},
      {"KR", 29, "Saved as " + file},
  };
  for (const Case& c : cases) {
    CaptureRig rig(c.api);
    zt::GameFixture game(rig.options);
    game.GetEngine().Prefs().SetString("Language", c.language);
    game.GetEngine().Prefs().Save();
    game.Restart();                                        // the code is read once, before the first frame
    game.GetEngine().Prefs().SetString("Language", "es");  // a later choice does not change it
    game.CallOperation("Capture", "StoragePermissionRequest");
    game.Frames(1);
    auto* capture = game.GetScene().FindComponent<Capture>();
    EXPECT_EQ(capture->PopupPathInfo->text, c.message) << c.language << " " << c.api;
  }
}

// Fails the write the way a full disk does: half the bytes land, then no space.
struct FullDisk : zk::SaveSteps {
  bool WriteAll(int fd, std::string_view bytes) override {
    SaveSteps::WriteAll(fd, bytes.substr(0, bytes.size() / 2));
    errno = ENOSPC;
    return false;
  }
};

struct Outcome {
  std::string message;
  bool buttons, popup, blinkedThenHid;
  std::vector<std::string> files;
};

Outcome RunCapture(zt::GameFixture& game) {
  auto* capture = game.GetScene().FindComponent<Capture>();
  game.CallOperation("Capture", "StoragePermissionRequest");
  game.Frames(1);
  bool blinked = capture->blink->ActiveSelf();
  game.Wait(0.7);
  game.Frames(1);
  return {
      capture->PopupPathInfo->text,
      capture->ButtonRestart->ActiveSelf() && capture->ButtonShare->ActiveSelf() && capture->ButtonSave->ActiveSelf(),
      game.Game().PopupSave->ActiveSelf(), blinked && !capture->blink->ActiveSelf(),
      FilesBelow(game.Home() / "storage")};
}

TEST(Capture, AFullDiskIsReportedAndLeavesNoFile) {
  CaptureRig rig(29);
  FullDisk disk;
  rig.files.steps = &disk;
  zt::GameFixture game(rig.options);
  Outcome o = RunCapture(game);
  EXPECT_EQ(o.message, kSorry);
  EXPECT_TRUE(o.buttons && o.popup && o.blinkedThenHid);
  EXPECT_TRUE(o.files.empty()) << o.files.front();
  bool reported = false;
  for (const std::string& l : game.Lines())
    reported |= l.starts_with("D Error : ") &&
                l.ends_with("/storage/emulated/0/Zorvik/20240131_235959.jpg: write: No space left on device");
  EXPECT_TRUE(reported);
}

// What the package never gets to report (a folder that cannot be made, a render that fails)
// ends as a reported failure does: camera back, buttons back, flash, popup.
class FailingCameras final : public zk::CameraRenderer {
 public:
  explicit FailingCameras(bool failCreate) : failCreate_(failCreate) {}
  std::unique_ptr<zk::RenderTarget> CreateTarget(int w, int h, int d, std::string& problem) override {
    if (failCreate_) {
      problem = "out of video memory";
      return nullptr;
    }
    return inner_.CreateTarget(w, h, d, problem);
  }
  bool Render(const zk::Camera*, zk::RenderTarget&, std::string& problem) override {
    problem = "the renderer is lost";
    return false;
  }

 private:
  bool failCreate_;
  zk::render::SoftwareCameras inner_{zt::SharedFonts()};
};

TEST(Capture, FailuresBeforeTheSaveRestoreEverything) {
  enum Fault { kFolder, kTarget, kRender };
  for (Fault f : {kFolder, kTarget, kRender}) {
    CaptureRig rig(29);
    FailingCameras cameras(f == kTarget);
    if (f != kFolder) rig.options.media.cameras = &cameras;
    zt::GameFixture game(rig.options);
    if (f == kFolder) {  // a file where the folder should be
      fs::create_directories(game.Home() / "storage/emulated/0");
      std::ofstream(game.Home() / "storage/emulated/0/Zorvik") << "in the way";
    }
    Outcome o = RunCapture(game);
    EXPECT_EQ(o.message, kSorry) << f;
    EXPECT_TRUE(o.buttons && o.popup && o.blinkedThenHid) << f;
    EXPECT_EQ(game.GetScene().FindComponent<zk::Camera>()->targetTexture, nullptr) << f;
    EXPECT_EQ(game.GetEngine().readSource, nullptr) << f;
    EXPECT_EQ(FilesBelow(game.Home() / "storage/emulated/0/Pictures").size(), 0u);
    EXPECT_EQ(FilesBelow(game.Home() / "storage/emulated/0").size(), f == kFolder ? 1u : 0u) << f;
  }
}

// A real write failure through the driver: the file-size limit stands in for a full disk.
TEST(Capture, ThePicturesFolderFullOrInTheWay) {
  for (bool limit : {true, false}) {
    zt::TempHome home;
    zt::RunOptions options;
    options.home = &home;
    options.args = {"--clock", "2024-01-31T23:59:59"};
    if (!limit) {
      fs::create_directories(home.Path() / "Pictures");
      std::ofstream(home.Path() / "Pictures/Zorvik") << "in the way";
    }
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldSignal = signal(SIGXFSZ, SIG_IGN);
    if (limit) {
      rlimit small = old;
      small.rlim_cur = 32 * 1024;  // room for the preferences, not for a picture
      setrlimit(RLIMIT_FSIZE, &small);
    }
    zt::RunResult r = zt::RunScript(Script(""), options);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldSignal);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    nlohmann::json dump = r.Dumps().at(0);
    EXPECT_EQ(dump["Capture.PopupPathInfo.text"], kSorry) << r.out;
    EXPECT_TRUE(dump["Capture.ButtonRestart.active"] && dump["Capture.ButtonSave.active"]);
    EXPECT_TRUE(r.Dumps().at(1)["GameManager.PopupSave.active"]);
    EXPECT_EQ(
        r.Count("P save-jpeg " + (home.Path() / "Pictures/Zorvik/20240131_235959.jpg").string() + " 75 1080x1540"),
        limit ? 1u : 0u);
    std::vector<std::string> files = FilesBelow(home.Path() / "Pictures");
    EXPECT_EQ(files, limit ? std::vector<std::string>{} : std::vector<std::string>{"Zorvik"})
        << "half-written file left";
  }
}

TEST(Capture, ReportsReachItOnlyWhileEnabled) {
  CaptureRig rig;
  zt::GameFixture game(rig.options);
  auto* capture = game.GetScene().FindComponent<Capture>();
  capture->SetEnabled(false);
  zk::ScreenshotSaver::onError.Raise("late");
  EXPECT_EQ(capture->PopupPathInfo->text, "");
  capture->SetEnabled(true);
  zk::ScreenshotSaver::onError.Raise("now");
  EXPECT_EQ(capture->PopupPathInfo->text, kSorry);
  EXPECT_TRUE(game.HasLine("D Error : now"));
  EXPECT_FALSE(game.HasLine("D Error : late"));
}

TEST(Capture, ReadyAndCancelSwapTheLists) {
  CaptureRig rig;
  zt::GameFixture game(rig.options);
  auto* capture = game.GetScene().FindComponent<Capture>();
  ASSERT_FALSE(capture->DisableObjests.empty());
  capture->EnableObjests = {game.GetScene().FindObject("GuideUI")};
  game.CallOperation("Capture", "ReadyCapture");
  for (auto& o : capture->DisableObjests) EXPECT_FALSE(o->ActiveSelf());
  for (auto& o : capture->EnableObjests) EXPECT_TRUE(o->ActiveSelf());
  game.ClearLines();
  game.CallOperation("Capture", "CancelCapture");
  for (auto& o : capture->DisableObjests) EXPECT_TRUE(o->ActiveSelf());
  for (auto& o : capture->EnableObjests) EXPECT_FALSE(o->ActiveSelf());
  EXPECT_TRUE(game.HasLine("P sfx fx clickAC"));
}

TEST(Capture, TheInterstitialChanceFollowsPercent) {
  for (int percent : {0, 100}) {
    CaptureRig rig;
    rig.options.sceneValues = {{"AdManager", "percent", std::to_string(percent)}};
    zt::GameFixture game(rig.options);
    int tries = 0;
    for (int i = 0; i < 5; ++i) {
      game.ClearLines();
      RunCapture(game);
      // Each try either shows the loaded ad or says that none is ready.
      for (const std::string& l : game.Lines())
        tries += l == "D Showing interstitial ad." || l == "E Interstitial ad is not ready yet.";
    }
    EXPECT_EQ(tries, percent == 0 ? 0 : 5) << percent;
  }
}

}  // namespace
