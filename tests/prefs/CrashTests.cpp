/*
 * Kills a process while it saves preferences, many times over, and checks that the file then holds
 * exactly the older or exactly the newer set of values. Two stores share one file, and a helper
 * process forks a saver for each trial, which writes them by turns until it is killed after a
 * random delay. The test loads the file afresh after each kill. The stores must be filled before
 * the helper is forked, because the savers work on the copies made at that moment.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "TestSupport.h"
#include "platform/prefs/PreferenceStore.h"

namespace zk {
namespace {

using test::ErrorLog;
using test::TempFolder;
using Clock = std::chrono::steady_clock;

constexpr int kTrials = 1000;

// Shared keys differ in value and each set has one key of its own, so a mixture matches neither.
// The 20000-character string makes the file larger, and the quotes, line break and tab exercise
// the escaping.
void Fill(PreferenceStore& store, bool newer) {
  store.SetFloat("audio.volume", newer ? 0.25f : 0.8f);
  store.SetInt("board.size", newer ? 8 : 4);
  store.SetString("player.name", newer ? "Zo\xc3\xab\n\"new\"" : "Ana");
  store.SetString("history", std::string(20000, newer ? 'N' : 'o'));
  if (newer) {
    store.SetString("only.new", "=\t%&");
  } else {
    store.SetInt("only.old", -1);
  }
}

unsigned SeedFromEnvOrRandom() {
  if (const char* env = std::getenv("ZORVIK_PREFS_CRASH_SEED")) {
    return static_cast<unsigned>(std::strtoul(env, nullptr, 10));
  }
  return std::random_device{}();
}

// Saves `a` and `b` by turns until killed. Tells its parent through `ready` once it runs.
[[noreturn]] void SaveForever(PreferenceStore& a, PreferenceStore& b, int ready) {
  const char go = 1;
  if (::write(ready, &go, 1) != 1) ::_exit(4);
  for (;;) {
    if (!a.Save() || !b.Save()) ::_exit(3);
  }
}

// Forks, delays and kills the savers on request. It is forked once, before the test's heap
// grows, because forking a big (sanitized) process a thousand times is what would be slow.
class Killer {
 public:
  Killer(PreferenceStore& a, PreferenceStore& b) {
    int toKiller[2];
    int fromKiller[2];
    // If a pipe or the fork fails, pid stays at -1 and Running() reports it.
    if (::pipe(toKiller) != 0 || ::pipe(fromKiller) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::close(toKiller[1]);
      ::close(fromKiller[0]);
      // Does not return, so the child never goes on to run the test's own code.
      Serve(a, b, toKiller[0], fromKiller[1]);
    }
    ::close(toKiller[0]);
    ::close(fromKiller[1]);
    requests = toKiller[1];
    replies = fromKiller[0];
  }
  ~Killer() {
    ::close(requests);  // end of input tells it to quit
    ::close(replies);
    // Waits only after the request pipe is closed; the helper blocks reading from it and would
    // otherwise never end.
    if (pid > 0) ::waitpid(pid, nullptr, 0);
  }
  Killer(const Killer&) = delete;
  Killer& operator=(const Killer&) = delete;

  bool Running() const { return pid > 0; }

  // Starts a saver, kills it `micros` after it runs; returns its wait status, or -1.
  int Run(uint32_t micros) {
    // Each request gets exactly one reply, so the two sides stay in step.
    int status = -1;
    if (::write(requests, &micros, sizeof micros) != sizeof micros) return -1;
    if (::read(replies, &status, sizeof status) != sizeof status) return -1;
    return status;
  }

 private:
  [[noreturn]] static void Serve(PreferenceStore& a, PreferenceStore& b, int in, int out) {
    uint32_t micros = 0;
    while (::read(in, &micros, sizeof micros) == sizeof micros) {
      int ready[2];
      int status = -1;
      if (::pipe(ready) == 0) {
        const pid_t saver = ::fork();
        if (saver == 0) SaveForever(a, b, ready[1]);
        ::close(ready[1]);
        char go = 0;
        // The delay starts once the saver is running, not at the fork. This process has closed its
        // own writing end, so a saver that dies early gives end of input here instead of a read
        // that never returns.
        const bool started = saver > 0 && ::read(ready[0], &go, 1) == 1;
        ::close(ready[0]);
        if (started) std::this_thread::sleep_for(std::chrono::microseconds(micros));
        if (saver > 0) {
          ::kill(saver, SIGKILL);
          ::waitpid(saver, &status, 0);
        }
        // Replaces the real wait status, so the test sees a saver that never started as -1.
        if (!started) status = -1;
      }
      if (::write(out, &status, sizeof status) != sizeof status) break;
    }
    ::_exit(0);
  }

  pid_t pid = -1;
  int requests = -1;
  int replies = -1;
};

TEST(PrefsCrash, KilledSavesLeaveOldOrNewNeverBroken) {
  const unsigned seed = SeedFromEnvOrRandom();
  SCOPED_TRACE("seed " + std::to_string(seed) + " (rerun with ZORVIK_PREFS_CRASH_SEED)");
  std::mt19937 rng(seed);

  TempFolder tmp;
  const auto file = tmp / "prefs.txt";
  ErrorLog childLog;
  PreferenceStore older(file, childLog.Sink());
  PreferenceStore newer(file, childLog.Sink());
  Fill(older, false);
  Fill(newer, true);

  // Aim the kills across a couple of whole saves on this disk, however fast it is.
  const auto start = Clock::now();
  // Three rounds of two saves, hence the division by 6. They also leave a complete file in place
  // before the first kill.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(newer.Save() && older.Save());
  const double saveMicros = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / 6;
  // Three times the length of a save, kept between 4 and 50 milliseconds: a save of 500us would
  // give 1500 and is raised to 4000.
  const double maxDelay = std::clamp(3 * saveMicros, 4000.0, 50000.0);
  // Drawing the logarithm favours short delays. With a limit of 4000us, about half the kills come
  // within 63us, yet the longest still occur.
  std::uniform_real_distribution<double> logDelay(0.0, std::log(maxDelay));

  int sawOld = 0;
  int sawNew = 0;
  Killer killer(newer, older);
  ASSERT_TRUE(killer.Running());
  for (int trial = 0; trial < kTrials; ++trial) {
    const auto delay = static_cast<uint32_t>(std::exp(logDelay(rng)));
    const int status = killer.Run(delay);
    const std::string where = "trial " + std::to_string(trial) + ", killed after " + std::to_string(delay) + "us";
    ASSERT_NE(status, -1) << where << ": saver did not start";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << where << ": child stopped by itself, status " << status;
    ErrorLog log;
    PreferenceStore loaded(file, log.Sink());
    // A line logged while loading fails the trial, even if the values read back are right.
    ASSERT_TRUE(log.lines.empty()) << where << ": " << log.lines.front();
    const auto got = loaded.Entries();
    const bool isOld = test::SameEntries(got, older.Entries());
    const bool isNew = test::SameEntries(got, newer.Entries());
    ASSERT_TRUE(isOld || isNew) << where << ": neither old nor new, " << got.size() << " keys";
    ASSERT_TRUE(test::NamesStartingWith(tmp.Path(), "prefs.txt.damaged-").empty()) << where;
    sawOld += isOld;
    sawNew += isNew;
  }
  // Both outcomes showing up means the kills really landed between saves.
  EXPECT_GT(sawOld, 0);
  EXPECT_GT(sawNew, 0);
  std::printf("[ crash    ] %d trials, old %d, new %d, one save ~%.0f us, delays up to %.0f us\n", kTrials, sawOld,
              sawNew, saveMicros, maxDelay);

  // Saving must still work after all the kills, and must leave nothing in the folder besides the
  // file and its lock.
  ASSERT_TRUE(older.Save());
  EXPECT_EQ(test::FolderNames(tmp.Path()), (std::vector<std::string>{"prefs.txt", "prefs.txt.lock"}));
}

}  // namespace
}  // namespace zk
