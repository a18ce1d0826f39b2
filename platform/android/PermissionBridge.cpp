/*
 * Keeps the granted names in a list and the requests that still need an answer in a queue, oldest
 * first. A request goes straight to its handlers when nothing is missing; otherwise it waits until
 * Answer settles the front one, and OnShow tells the subclass when a new front is ready to be
 * shown.
 */
#include "platform/android/PermissionBridge.h"

#include <algorithm>

#include "platform/base/Log.h"

namespace zk {

bool PendingPermissions::HasUserAuthorizedPermission(const std::string& permission) {
  return std::find(granted_.begin(), granted_.end(), permission) != granted_.end();
}

void PendingPermissions::SetGranted(const std::string& permission, bool granted) {
  auto it = std::find(granted_.begin(), granted_.end(), permission);
  if (granted && it == granted_.end()) granted_.push_back(permission);
  if (!granted && it != granted_.end()) granted_.erase(it);
}

void PendingPermissions::RequestUserPermissions(const std::vector<std::string>& permissions, Handler granted,
                                                Handler denied) {
  std::string names;
  for (const std::string& p : permissions) names += (names.empty() ? "" : ",") + p;
  TracePlatform("permission-request " + names);
  // As on a phone, what is granted already is answered without a dialog.
  if (std::all_of(permissions.begin(), permissions.end(),
                  [this](const std::string& p) { return HasUserAuthorizedPermission(p); })) {
    // An empty request ends here too and calls no handler.
    for (const std::string& p : permissions)
      if (granted) granted(p);
    return;
  }
  queue_.push_back({permissions, std::move(granted), std::move(denied)});
  if (queue_.size() == 1 && !answering_) OnShow(queue_.front());
}

bool PendingPermissions::Answer(bool grant) {
  if (queue_.empty()) return false;
  // Taken off the queue before the handlers run, since one that asks again grows queue_ and would
  // invalidate a reference into it.
  Request r = std::move(queue_.front());
  queue_.erase(queue_.begin());
  // A handler may ask again; what it asks is shown once the answer is through.
  answering_ = true;
  for (const std::string& p : r.permissions) {
    if (grant) SetGranted(p, true);
    // Decided per name: refusing a request for A and B with A already held calls granted(A) and
    // denied(B).
    const Handler& h = HasUserAuthorizedPermission(p) ? r.granted : r.denied;
    if (h) h(p);
  }
  answering_ = false;
  if (!queue_.empty()) OnShow(queue_.front());
  return true;
}

}  // namespace zk
