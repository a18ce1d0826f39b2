/*
 * Makes saving fail at a chosen point and checks what is left in the folder, in the log and in
 * memory. FailingSteps replaces one step of the save with an EIO error, and the store calls it
 * through the SaveSteps interface it is given. After a failed save the old file must still load,
 * and the same store must be able to save once the fault is switched off. The remaining tests use
 * the real steps to check permissions, cleanup of leftover temporary files, relative paths and a
 * lock file that cannot be taken.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "platform/prefs/PreferenceStore.h"

namespace zk {
namespace {

using test::ErrorLog;
using test::TempFolder;

enum class Step { Write, Flush, Rename, SyncFolder };

// Real steps, except the chosen one fails with EIO while armed.
class FailingSteps : public SaveSteps {
 public:
  explicit FailingSteps(Step failing) : failing(failing) {}
  // Tests clear this to turn the same object into a healthy disk, without building a new store and
  // losing its unsaved values.
  bool armed = true;

  bool WriteAll(int fd, std::string_view bytes) override {
    if (!Fails(Step::Write)) return SaveSteps::WriteAll(fd, bytes);
    // Leave half a file behind, like a full disk would.
    SaveSteps::WriteAll(fd, bytes.substr(0, bytes.size() / 2));
    return Fail();
  }
  bool Flush(int fd) override { return Fails(Step::Flush) ? Fail() : SaveSteps::Flush(fd); }
  bool Rename(const std::string& from, const std::string& to) override {
    return Fails(Step::Rename) ? Fail() : SaveSteps::Rename(from, to);
  }
  bool SyncFolder(const std::string& folder) override {
    // Fails after the real rename already happened, as a dying disk would.
    return Fails(Step::SyncFolder) ? Fail() : SaveSteps::SyncFolder(folder);
  }

 private:
  bool Fails(Step step) const { return armed && step == failing; }
  // Sets errno before returning false, because the store's error line is expected to carry its
  // text, "Input/output error".
  static bool Fail() {
    errno = EIO;
    return false;
  }
  Step failing;
};

struct FailureCase {
  const char* name;
  Step step;
  const char* words;  // what the error line must say
  // True only for SyncFolder, which fails after the rename has already put the new file in place.
  bool newFileMayBeInPlace;
};

const FailureCase kFailures[] = {
    {"Write", Step::Write, "write failed", false},
    {"Flush", Step::Flush, "flush failed", false},
    {"Rename", Step::Rename, "rename failed", false},
    {"SyncFolder", Step::SyncFolder, "folder sync failed", true},
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// Makes the content depend on the tag: "old" gives 5000 times 'o' and count 3, "newer" gives 5000
// times 'n' and count 5. Tags used together need different first letters, or the long text would
// not show which save it came from.
void FillStore(PreferenceStore& store, const std::string& tag) {
  store.SetString("tag", tag);
  store.SetString("long", std::string(5000, tag[0]));
  store.SetInt("count", static_cast<int32_t>(tag.size()));
}

class SaveFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(SaveFailureTest, ReportsOnceAndKeepsTheOldFile) {
  const FailureCase& c = GetParam();
  TempFolder tmp;
  const auto file = tmp / "prefs.txt";
  {
    ErrorLog log;
    PreferenceStore old(file, log.Sink());
    FillStore(old, "old");
    ASSERT_TRUE(old.Save());
  }
  const std::string oldBytes = test::ReadBytes(file);

  FailingSteps steps(c.step);
  ErrorLog log;
  // The store gets a pointer to the steps, so they are declared before it and destroyed after it.
  PreferenceStore store(file, log.Sink(), &steps);
  FillStore(store, "newer");
  EXPECT_FALSE(store.Save());
  ASSERT_EQ(log.lines.size(), 1u);
  // rfind with position 0 can match only at the start, so a result of 0 means that the line begins
  // with this text.
  EXPECT_EQ(log.lines[0].rfind("Could not save preference file " + file.string() + " (", 0), 0u) << log.lines[0];
  EXPECT_NE(log.lines[0].find(c.words), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("Input/output error"), std::string::npos) << log.lines[0];
  // The half-written temporary file must be removed by the failed save itself, not left for a
  // later one.
  EXPECT_TRUE(test::NamesStartingWith(tmp.Path(), "prefs.txt.tmp-").empty());

  ErrorLog reloadLog;
  PreferenceStore reloaded(file, reloadLog.Sink());
  EXPECT_TRUE(reloadLog.lines.empty());
  // "none" would mean that neither the old nor the new file could be read, which fails in both
  // branches below.
  const std::string tag = reloaded.GetString("tag", "none");
  if (c.newFileMayBeInPlace) {
    EXPECT_TRUE(tag == "old" || tag == "newer") << tag;
  } else {
    EXPECT_EQ(tag, "old");
    EXPECT_EQ(test::ReadBytes(file), oldBytes);
  }
  // The lock file stays after a save, successful or not, so it belongs in the expected listing.
  EXPECT_EQ(test::FolderNames(tmp.Path()), (std::vector<std::string>{"prefs.txt", "prefs.txt.lock"}));

  // The values stay in memory, so a later save on a healthy disk gets them out.
  steps.armed = false;
  EXPECT_TRUE(store.Save());
  PreferenceStore healed(file, reloadLog.Sink());
  EXPECT_EQ(healed.GetString("tag", "none"), "newer");
  EXPECT_EQ(healed.GetString("long", ""), std::string(5000, 'n'));
  EXPECT_EQ(log.lines.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Steps, SaveFailureTest, testing::ValuesIn(kFailures),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(PrefsSave, CreatesPrivateFoldersAndFile) {
  TempFolder tmp;
  const auto file = tmp / "config" / "zorvik" / "prefs.txt";
  ErrorLog log;
  PreferenceStore store(file, log.Sink());
  store.SetInt("x", 1);
  ASSERT_TRUE(store.Save());
  struct stat st;
  for (const auto& folder : {tmp / "config", tmp / "config" / "zorvik"}) {
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions: 0700 for new
    // folders, 0600 for the file.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(test::FolderNames(file.parent_path()), (std::vector<std::string>{"prefs.txt", "prefs.txt.lock"}));
  EXPECT_TRUE(log.lines.empty());
}

TEST(PrefsSave, LeftoverTempFilesAreIgnoredByLoadAndSweptBySave) {
  TempFolder tmp;
  const auto file = tmp / "prefs.txt";
  {
    ErrorLog log;
    PreferenceStore store(file, log.Sink());
    store.SetInt("x", 1);
    ASSERT_TRUE(store.Save());
  }
  // Two leftovers have the store's prefix and six letters or digits, and the save must delete
  // them. "notes.txt" has the prefix but a longer ending with a dot, and the last file has another
  // prefix, so both must stay.
  test::WriteBytes(tmp / "prefs.txt.tmp-a1B2c3", "# zorvik preferences v1\nint \"x");
  test::WriteBytes(tmp / "prefs.txt.tmp-Zz9Yy8", "");
  test::WriteBytes(tmp / "prefs.txt.tmp-notes.txt", "not one of ours");
  test::WriteBytes(tmp / "other.txt.tmp-a1B2c3", "someone else's");

  ErrorLog log;
  PreferenceStore store(file, log.Sink());
  EXPECT_TRUE(log.lines.empty());
  EXPECT_EQ(store.GetInt("x", 0), 1);
  store.SetInt("x", 2);
  ASSERT_TRUE(store.Save());
  const std::vector<std::string> want = {"other.txt.tmp-a1B2c3", "prefs.txt", "prefs.txt.lock",
                                         "prefs.txt.tmp-notes.txt"};
  EXPECT_EQ(test::FolderNames(tmp.Path()), want);
}

TEST(PrefsSave, RelativePathSavesIntoTheWorkingFolder) {
  TempFolder tmp;
  const auto before = std::filesystem::current_path();
  // The working folder belongs to the whole process, so it is restored below. The save inside uses
  // EXPECT, not ASSERT, because an early return would leave the following tests in the wrong
  // folder.
  std::filesystem::current_path(tmp.Path());
  ErrorLog log;
  {
    // The path has no folder part, so the store has to find the folder for its temporary file and
    // sync without one.
    PreferenceStore store("prefs.txt", log.Sink());
    store.SetString("k", "v");
    EXPECT_TRUE(store.Save());
  }
  PreferenceStore again(tmp / "prefs.txt", log.Sink());
  std::filesystem::current_path(before);
  EXPECT_EQ(again.GetString("k", ""), "v");
  EXPECT_TRUE(log.lines.empty());
}

// A lock file that the store cannot hold would let two copies save at once: the save is refused
// with one line, and the old file stays.
struct BadLockCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*plant)(const std::filesystem::path& lock);
  const char* why;
};

// The first link points to itself and cannot be resolved. The second leads to a real file, yet the
// same error is expected, so the lock must be opened without following links.
const BadLockCase kBadLocks[] = {
    {"SymlinkLoop", [](const std::filesystem::path& lock) { std::filesystem::create_symlink(lock.filename(), lock); },
     "Too many levels of symbolic links"},
    {"SymlinkToAFile",
     [](const std::filesystem::path& lock) {
       test::WriteBytes(lock.parent_path() / "elsewhere", "");
       std::filesystem::create_symlink("elsewhere", lock);
     },
     "Too many levels of symbolic links"},
    {"Folder", [](const std::filesystem::path& lock) { std::filesystem::create_directory(lock); }, "Is a directory"},
};

class BadLockTest : public testing::TestWithParam<BadLockCase> {};

TEST_P(BadLockTest, RefusesTheSaveWithOneLine) {
  TempFolder tmp;
  const auto file = tmp / "prefs.txt";
  {
    PreferenceStore store(file, {});
    store.SetInt("x", 1);
    ASSERT_TRUE(store.Save());
  }
  // The first save left a real lock file here, and the obstacle can be planted only once that name
  // is free.
  std::filesystem::remove(tmp / "prefs.txt.lock");
  GetParam().plant(tmp / "prefs.txt.lock");
  const std::string before = test::ReadBytes(file);

  ErrorLog log;
  PreferenceStore store(file, log.Sink());
  store.SetInt("x", 2);
  EXPECT_FALSE(store.Save());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "Could not save preference file " + file.string() + " (cannot lock " + file.string() +
                              ".lock: " + GetParam().why + ")");
  // The refusal has to come before any change on disk: the old bytes are intact and no temporary
  // file remains.
  EXPECT_EQ(test::ReadBytes(file), before);
  EXPECT_TRUE(test::NamesStartingWith(tmp.Path(), "prefs.txt.tmp-").empty());
}

INSTANTIATE_TEST_SUITE_P(Locks, BadLockTest, testing::ValuesIn(kBadLocks),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace zk
