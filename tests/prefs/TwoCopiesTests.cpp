// Two copies of the game on one home save the same store at the same time.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/prefs/PreferenceStore.h"

namespace zk {
namespace {

using test::ErrorLog;
using test::TempFolder;

constexpr int kSaves = 300;

void Fill(PreferenceStore& store, const std::string& copy, int round) {
  store.SetString("copy", copy);
  store.SetInt("round", round);
  store.SetString("user_name", copy + " " + std::to_string(round) + std::string(2000, 'x'));
}

// A child process that saves its own store kSaves times; exit 0 only when every save succeeded
// without an error line. Both wait on `start` so that their saves overlap.
pid_t StartCopy(const std::filesystem::path& file, const std::string& copy, int start) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  char go = 0;
  if (::read(start, &go, 1) != 1) ::_exit(4);
  int failed = 0;
  ErrorLog log;
  PreferenceStore store(file, log.Sink());
  for (int round = 0; round < kSaves; ++round) {
    Fill(store, copy, round);
    failed += !store.Save();
  }
  ::_exit(failed == 0 && log.lines.empty() ? 0 : 3);
}

TEST(PrefsTwoCopies, NeitherLosesASaveAndTheFileHoldsOneCopysLastValues) {
  TempFolder tmp;
  const auto file = tmp / "prefs.txt";
  int start[2];
  ASSERT_EQ(::pipe(start), 0);
  const pid_t a = StartCopy(file, "A", start[0]);
  const pid_t b = StartCopy(file, "B", start[0]);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_EQ(::write(start[1], "gg", 2), 2);
  ::close(start[0]);
  ::close(start[1]);
  for (pid_t pid : {a, b}) {
    int status = -1;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a copy failed a save, status " << status;
  }

  ErrorLog log;
  PreferenceStore loaded(file, log.Sink());
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  const std::string copy = loaded.GetString("copy", "?");
  ASSERT_TRUE(copy == "A" || copy == "B") << copy;
  PreferenceStore expected(tmp / "expected" / "prefs.txt", nullptr);
  Fill(expected, copy, kSaves - 1);
  EXPECT_TRUE(test::SameEntries(loaded.Entries(), expected.Entries()));
  EXPECT_EQ(test::FolderNames(tmp.Path()), (std::vector<std::string>{"prefs.txt", "prefs.txt.lock"}));
}

}  // namespace
}  // namespace zk
