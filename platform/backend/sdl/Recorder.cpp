/*
 * Writes a session as script lines and comments, each flushed as it is written. Finished frames
 * are only counted, and the count goes out as one "frames" line before the next thing recorded,
 * which keeps everything at its place in time. What Line receives between FrameStarts and
 * FrameDone is held until that frame has been counted, while Input is written at once. Write and
 * FlushFrames take no lock themselves: their callers hold the mutex.
 */
#include "platform/backend/sdl/Recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/backend/Launch.h"
#include "platform/base/Escape.h"

namespace zk {

bool Recorder::Open(const std::string& path, std::string app) {
  path_ = path;
  app_ = std::move(app);
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) failure_ = "cannot write the recording " + path + ": " + std::strerror(errno);
  return file_ != nullptr;
}

Recorder::~Recorder() {
  if (file_) std::fclose(file_);
}

void Recorder::Write(const std::string& line) {
  // Without a file, after a failed Open or an earlier failed write, lines are dropped, so callers
  // need no check of their own.
  if (!file_) return;
  std::fputs(line.c_str(), file_);
  std::fputc('\n', file_);
  // Flushed each line: a crash must not take the recording with it, and a full disk shows now.
  if (std::fflush(file_) == 0 && !std::ferror(file_)) {
    ++written_;
    return;
  }
  // Saved first, because fclose may change errno.
  const int why = errno;
  std::fclose(file_);
  // With the file gone, later calls return at the top, so the failure is reported once.
  file_ = nullptr;
  broken_ = true;
  std::fprintf(stderr, "%s: %s\n", app_.c_str(),
               ReasonLine("the recording " + path_ + " could not be written past line " + std::to_string(written_) +
                          " (" + std::strerror(why) + "): it is incomplete; the game goes on unrecorded")
                   .c_str());
}

void Recorder::FlushFrames() {
  // Three frames since the last line become "frames 3"; with none pending nothing is written.
  if (pendingFrames_ > 0) Write("frames " + std::to_string(pendingFrames_));
  pendingFrames_ = 0;
}

void Recorder::Opening(const std::vector<std::string>& launchWords,
                       const std::vector<std::pair<std::string, PrefValue>>& prefs) {
  std::lock_guard lock(mutex_);
  Write("# A game played in the window (" + app_ + " --record). Replay it with");
  Write("#   " + app_ + " --headless --home DIR --script FILE");
  Write("# (a --home of its own keeps your preferences out of it).");
  std::string launch = "launch";
  for (const std::string& w : launchWords) launch += " " + ScriptWord(w);
  Write(launch);
  for (const auto& [key, value] : prefs) {
    if (auto* i = std::get_if<int32_t>(&value))
      Write("pref " + ScriptWord(key) + " int " + std::to_string(*i));
    else if (auto* f = std::get_if<float>(&value))
      Write("pref " + ScriptWord(key) + " float " + FormatFloat(*f));
    else
      Write("pref " + ScriptWord(key) + " text " + ScriptWord(std::get<std::string>(value)));
  }
}

void Recorder::Line(const std::string& line) {
  std::lock_guard lock(mutex_);
  if (inFrame_) {
    held_.push_back(line);
    return;
  }
  FlushFrames();
  Write(line);
}

void Recorder::Input(const std::string& line) {
  std::lock_guard lock(mutex_);
  // The running frame is not counted yet, so the input lands before it: after five finished
  // frames, "frames 5" and then the input.
  FlushFrames();
  Write(line);
}

void Recorder::FrameStarts() {
  std::lock_guard lock(mutex_);
  inFrame_ = true;
}

void Recorder::FrameDone() {
  std::lock_guard lock(mutex_);
  inFrame_ = false;
  // Counted before the held lines go out, so that they follow this frame: with four frames pending
  // and one line held, "frames 5" is written and then the line.
  ++pendingFrames_;
  if (held_.empty()) return;
  FlushFrames();
  for (const std::string& line : held_) Write(line);
  held_.clear();
}

void Recorder::AdAction(const ads::SimulatedNetwork::Action& action) {
  using What = ads::SimulatedNetwork::Action::What;
  switch (action.what) {
    case What::Close: Line("ads close"); return;
    case What::Reward:
      Line("ads reward " + ScriptWord(action.reward.Type) + " " +
           FormatFloat(static_cast<float>(action.reward.Amount)));
      return;
    case What::Event: break;
  }
  const ads::NetworkEvent& e = action.event;
  std::string line = "ads event " + std::string(ads::KindName(action.kind)) + " " + std::string(ads::EventName(e.kind));
  if (e.kind == ads::EventKind::Paid)
    line += " " + std::to_string(e.value.Value) + " " + ScriptWord(e.value.CurrencyCode);
  else if (e.kind == ads::EventKind::Failed || e.kind == ads::EventKind::FailedToOpen)
    line += " " + ScriptWord(e.text);
  Line(line);
}

void Recorder::Closed(AppInstance& app) {
  // Made before the lock is taken: a log line written during the dump would come back through
  // Comment, which locks the same non-recursive mutex.
  std::string state = DumpState(app);
  std::lock_guard lock(mutex_);
  FlushFrames();
  Write("# The window was closed here. The window's own state then:");
  Write("#J " + state);
  Write("dump");
}

void Recorder::GameQuit() {
  std::lock_guard lock(mutex_);
  FlushFrames();
  Write("# The game quit here.");
}

void Recorder::Comment(char tag, std::string_view line) {
  std::lock_guard lock(mutex_);
  FlushFrames();  // the line came in the frame just run
  // Escaped because a raw newline would end the comment and leave the rest standing as a script
  // line.
  Write(std::string("#") + tag + " " + EscapeControls(line));
}

void Recorder::PlatformPair(std::string_view first, std::string_view second) {
  // The inner sink is called outside the lock, so a slow one does not hold up other threads that
  // record.
  if (inner_) inner_->PlatformPair(first, second);
  std::lock_guard lock(mutex_);
  FlushFrames();
  Write("#P " + EscapeControls(first) + '\t' + EscapeControls(second));
}

void Recorder::Debug(std::string_view line) {
  if (inner_) inner_->Debug(line);
  Comment('D', line);
}

void Recorder::Error(std::string_view line) {
  if (inner_) inner_->Error(line);
  Comment('E', line);
}

void Recorder::Platform(std::string_view line) {
  if (inner_) inner_->Platform(line);
  Comment('P', line);
}

}  // namespace zk
