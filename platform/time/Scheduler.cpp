/*
 * Runs delayed calls and coroutine sequences from one queue ordered by due time and then sequence
 * number, with a separate list for end-of-frame waits. An awaiter registers its routine's id, not
 * its handle, and Resume looks that id up, so a wake-up left over from a stopped routine does
 * nothing. RunDue and RunEndOfFrame drive the work, and each leaves waits added during its pass
 * for a later one.
 */
#include "platform/time/Scheduler.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace zk {

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  auto& p = h.promise();
  p.scheduler->WakeAt(p.id, p.scheduler->Now() + static_cast<double>(seconds));
}

void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
  h.promise().scheduler->WakeAtEndOfFrame(h.promise().id);
}

void WaitForNextFrame::await_suspend(Routine::Handle h) const {
  // Bound to the frame count: a wait begun in Update must not come due in this frame's timer phase.
  h.promise().scheduler->WakeNextFrame(h.promise().id);
}

Scheduler::~Scheduler() {
  for (auto& [id, slot] : routines_) slot.handle.destroy();
}

void Scheduler::Schedule(const Component& owner, std::string name, float delay, std::function<void()> action) {
  queue_.emplace(Key{time_.time + static_cast<double>(delay), nextSeq_++},
                 Call{&owner, std::move(name), 0, std::move(action), 0});
}

void Scheduler::Cancel(const Component& owner, std::string_view name) {
  std::erase_if(queue_, [&](const auto& e) {
    const Call& c = e.second;
    // Routine wake-ups share the queue but have a nonzero routineId, so they are left alone.
    return c.owner == &owner && c.routineId == 0 && (name.empty() || c.name == name);
  });
}

bool Scheduler::IsScheduled(const Component& owner, std::string_view name) const {
  return std::any_of(queue_.begin(), queue_.end(), [&](const auto& e) {
    return e.second.owner == &owner && e.second.routineId == 0 && e.second.name == name;
  });
}

void Scheduler::Start(const Component& owner, Routine routine) {
  // From here the scheduler owns the frame and must destroy it.
  Routine::Handle h = routine.Release();
  if (!h) return;
  uint64_t id = nextRoutine_++;
  // Must be set before the first resume: the awaiters reach the scheduler through the promise.
  h.promise().scheduler = this;
  h.promise().id = id;
  routines_.emplace(id, Slot{&owner, h});
  Resume(id);
}

void Scheduler::DestroySlot(std::unordered_map<uint64_t, Slot>::iterator it) {
  uint64_t id = it->first;
  if (id == running_) {
    // A routine that stops itself is destroyed once it has suspended.
    runningCancelled_ = true;
    return;
  }
  it->second.handle.destroy();
  routines_.erase(it);
  std::erase_if(queue_, [id](const auto& e) { return e.second.routineId == id; });
  std::erase(endOfFrame_, id);
}

void Scheduler::StopRoutines(const Component& owner) {
  // Ids are collected first because DestroySlot erases from the map being walked.
  std::vector<uint64_t> ids;
  for (auto& [id, slot] : routines_)
    if (slot.owner == &owner) ids.push_back(id);
  for (uint64_t id : ids)
    if (auto it = routines_.find(id); it != routines_.end()) DestroySlot(it);
}

size_t Scheduler::RoutineCount(const Component& owner) const {
  return static_cast<size_t>(
      std::count_if(routines_.begin(), routines_.end(), [&](const auto& e) { return e.second.owner == &owner; }));
}

void Scheduler::Forget(const Component& owner) {
  Cancel(owner, {});
  StopRoutines(owner);
}

void Scheduler::WakeAt(uint64_t routineId, double due) {
  queue_.emplace(Key{due, nextSeq_++}, Call{nullptr, {}, routineId, {}, 0});
}

void Scheduler::WakeNextFrame(uint64_t routineId) {
  // Due at once by time but held by frame: a wait begun in frame 7 gets firstFrame 8. It therefore
  // ends even while the time scale is 0.
  queue_.emplace(Key{time_.time, nextSeq_++}, Call{nullptr, {}, routineId, {}, time_.frameCount + 1});
}

void Scheduler::WakeAtEndOfFrame(uint64_t routineId) { endOfFrame_.push_back(routineId); }

void Scheduler::Resume(uint64_t routineId) {
  auto it = routines_.find(routineId);
  if (it == routines_.end()) return;
  // Copied out, since the body may start routines and so invalidate the iterator.
  Routine::Handle h = it->second.handle;
  // Resumes can nest when a routine starts another, so the outer one's state is saved and put
  // back.
  uint64_t outer = running_;
  bool outerCancelled = runningCancelled_;
  running_ = routineId;
  runningCancelled_ = false;
  h.resume();
  bool cancelled = runningCancelled_;
  running_ = outer;
  runningCancelled_ = outerCancelled;
  // The final suspend keeps a finished frame alive, so its stored error can still be read here.
  if (h.done() || cancelled) {
    if (h.done() && h.promise().error) {
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& e) {
        Debug::LogError(std::string("timed sequence stopped by an error: ") + e.what());
      } catch (...) {
        Debug::LogError("timed sequence stopped by an error");
      }
    }
    // With `running_` put back, DestroySlot now really destroys the frame.
    if (auto again = routines_.find(routineId); again != routines_.end()) DestroySlot(again);
  }
}

std::optional<double> Scheduler::NextDue() const {
  if (!endOfFrame_.empty()) return time_.time;
  if (queue_.empty()) return std::nullopt;
  return queue_.begin()->first.due;
}

void Scheduler::RunDue() {
  // Entries numbered from here on were added during this pass and are skipped, so a call that
  // reschedules itself with no delay cannot loop forever.
  const uint64_t limit = nextSeq_;
  const double now = time_.time + kTimeEpsilon;
  for (;;) {
    // Searches from the front each time, because the last call may have changed the queue. It
    // stops at the first runnable entry or the first one not yet due.
    auto it = std::find_if(queue_.begin(), queue_.end(), [&](const auto& e) {
      return e.first.due > now || (e.first.seq < limit && e.second.firstFrame <= time_.frameCount);
    });
    if (it == queue_.end() || it->first.due > now) return;
    // Taken out before it runs, so the action may cancel or schedule freely.
    Call call = std::move(it->second);
    queue_.erase(it);
    if (call.routineId != 0)
      Resume(call.routineId);
    else if (call.action)
      call.action();
  }
}

void Scheduler::RunEndOfFrame() {
  std::vector<uint64_t> ids = std::move(endOfFrame_);
  endOfFrame_.clear();
  for (uint64_t id : ids) Resume(id);
}

}  // namespace zk
