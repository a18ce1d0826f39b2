#pragma once
// Runs a function when the scope ends, however it ends: for the undo that must follow a change
// (a sink put back, a descriptor closed, a folder removed) without a struct written for each.
#include <utility>

namespace zk {

template <typename F>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(F undo) : undo_(std::move(undo)) {}
  ~ScopeExit() {
    if (armed_) undo_();
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ScopeExit(ScopeExit&&) = delete;
  ScopeExit& operator=(ScopeExit&&) = delete;

  // The change is kept: nothing runs at the end.
  void Release() { armed_ = false; }

 private:
  F undo_;
  bool armed_ = true;
};

template <typename F>
ScopeExit(F) -> ScopeExit<F>;

}  // namespace zk
