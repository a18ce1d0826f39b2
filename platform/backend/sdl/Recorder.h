#pragma once
// Writes what a player does in the window as a driver script: the launch options, the
// preference store it started from, and every input at its frame. The game's own D, E and P
// lines go in as comments where they happened, and a closed window ends the script with a dump
// and, as a comment, the window's own dump: a replay must print the same.
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/SimulatedNetwork.h"
#include "platform/backend/ScriptLine.h"
#include "platform/base/Log.h"
#include "platform/prefs/PreferenceStore.h"

namespace zk {

class AppInstance;

class Recorder final : public LogSink {
 public:
  // Opens `path` for writing; false (and the reason in Failure()) when it cannot. A write that
  // fails later is said at once on standard error, after `app`'s name, and the recording stops
  // there: the game goes on, and Incomplete() tells the exit code.
  bool Open(const std::string& path, std::string app);
  const std::string& Failure() const { return failure_; }
  bool Incomplete() const { return broken_; }
  ~Recorder() override;

  // Lines go on to `inner` as well.
  void SetInner(LogSink* inner) { inner_ = inner; }
  void Opening(const std::vector<std::string>& launchWords,
               const std::vector<std::pair<std::string, PrefValue>>& prefs);
  // An input as a script line. One that comes while a frame runs (from the frame's own work, or
  // another thread) is written after that frame: a replay's line acts between frames.
  void Line(const std::string& line);
  // The frame's own input, handed to the UI as the frame begins: written before the frame, where a
  // replay's line acts on it.
  void Input(const std::string& line);
  // What was done to the ad network, as the script command that does the same.
  void AdAction(const ads::SimulatedNetwork::Action& action);
  void FrameStarts();
  void FrameDone();
  // The window was closed: the frames run so far, then the state to reach.
  void Closed(AppInstance& app);
  // The game quit by itself: the replay quits at the same place.
  void GameQuit();

  void Debug(std::string_view line) override;
  void Error(std::string_view line) override;
  void Platform(std::string_view line) override;
  // As a replay prints it: each half escaped, the tab between them as it is.
  void PlatformPair(std::string_view first, std::string_view second) override;

 private:
  void Write(const std::string& line);
  void Comment(char tag, std::string_view line);
  void FlushFrames();

  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  std::string path_, app_;
  std::string failure_;
  bool broken_ = false;
  long long written_ = 0;  // lines
  LogSink* inner_ = nullptr;
  long long pendingFrames_ = 0;
  bool inFrame_ = false;
  std::vector<std::string> held_;  // lines that came during the frame
};

}  // namespace zk
