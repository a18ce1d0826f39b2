/*
 * Keeps the seed and event number of the current monkey step and prints them to standard error
 * when the process crashes, so the run can be repeated. Install hooks the crash signals, and the
 * sanitizer's death callback where there is one; Set updates the numbers as the run goes on.
 */
#include "tests/monkey/CrashNote.h"

#include <unistd.h>

#include <csignal>
#include <initializer_list>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace zt::monkey::CrashNote {
namespace {

volatile uint64_t gSeed = 0;
volatile long gEvent = 0;

void WriteNumber(uint64_t n) {
  // Digits are filled in from the end; 64 bits need at most 20. The do loop prints 0 as one digit.
  char buf[24];
  int i = sizeof buf;
  do buf[--i] = static_cast<char>('0' + n % 10);
  while ((n /= 10) != 0);
  [[maybe_unused]] ssize_t w = write(2, buf + i, sizeof buf - static_cast<size_t>(i));
}

void WriteText(const char* s) {
  size_t n = 0;
  while (s[n]) ++n;
  [[maybe_unused]] ssize_t w = write(2, s, n);
}

// Only async-signal-safe calls: this runs inside a crash.
void Note() {
  WriteText("\nmonkey crashed at seed ");
  WriteNumber(gSeed);
  WriteText(", event ");
  WriteNumber(static_cast<uint64_t>(gEvent));
  WriteText("\n");
}

void OnSignal(int sig) {
  Note();
  // With the default action restored, raising the signal again ends the process by that same
  // signal, so its parent still sees a crash.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

}  // namespace

void Install() {
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(Note);
#endif
  for (int sig : {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS}) std::signal(sig, OnSignal);
}

// Call before the event runs, as a crash reports whatever was stored last.
void Set(uint64_t seed, long event) {
  gSeed = seed;
  gEvent = event;
}

}  // namespace zt::monkey::CrashNote
