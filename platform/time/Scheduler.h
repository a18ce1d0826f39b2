#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/Object.h"
#include "platform/time/Routine.h"
#include "platform/time/Time.h"

namespace zk {

class Component;

// Scheduled calls by name and timed sequences, each owned by a component. Due work runs in
// order of due time, then of scheduling; work that becomes due while running waits a frame.
class Scheduler {
 public:
  explicit Scheduler(const GameTime& time) : time_(time) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void Schedule(const Component& owner, std::string name, float delay, std::function<void()> action);
  // Cancels the owner's scheduled calls of that name, or all of them when `name` is empty.
  void Cancel(const Component& owner, std::string_view name);
  bool IsScheduled(const Component& owner, std::string_view name) const;

  // Runs the routine until its first wait; keeps it if it has not finished.
  void Start(const Component& owner, Routine routine);
  void StopRoutines(const Component& owner);
  size_t RoutineCount(const Component& owner) const;

  // Everything the component owns: its calls and its routines.
  void Forget(const Component& owner);

  void RunDue();
  void RunEndOfFrame();
  // Game time at which the earliest waiting call or sequence is due (a wait for the next frame
  // is due now); none when nothing waits.
  std::optional<double> NextDue() const;

  // Hooks for the awaiters.
  void WakeAt(uint64_t routineId, double due);
  void WakeNextFrame(uint64_t routineId);
  void WakeAtEndOfFrame(uint64_t routineId);
  double Now() const { return time_.time; }

 private:
  struct Key {
    double due;
    uint64_t seq;
    bool operator<(const Key& o) const { return due != o.due ? due < o.due : seq < o.seq; }
  };
  struct Call {
    const Component* owner;
    std::string name;    // empty for a routine wake-up
    uint64_t routineId;  // 0 for a scheduled call
    std::function<void()> action;
    uint64_t firstFrame = 0;  // not before this frame, whatever the time says
  };
  struct Slot {
    const Component* owner;
    Routine::Handle handle;
  };
  void Resume(uint64_t routineId);
  void DestroySlot(std::unordered_map<uint64_t, Slot>::iterator it);

  const GameTime& time_;
  uint64_t nextSeq_ = 1;
  uint64_t nextRoutine_ = 1;
  std::map<Key, Call> queue_;
  std::vector<uint64_t> endOfFrame_;
  std::unordered_map<uint64_t, Slot> routines_;
  uint64_t running_ = 0;
  bool runningCancelled_ = false;
};

}  // namespace zk
