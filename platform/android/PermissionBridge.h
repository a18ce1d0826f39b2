#pragma once
// The phone's runtime permissions as the game asks for them. Only the phone asks the player;
// every other platform has granted everything already.
#include <functional>
#include <string>
#include <vector>

namespace zk {

class PermissionBridge {
 public:
  // Called once per permission name, always on the main thread, between frames.
  using Handler = std::function<void(const std::string& permission)>;

  virtual ~PermissionBridge() = default;
  virtual bool HasUserAuthorizedPermission(const std::string& permission) = 0;
  // Asks for every name at once; each answer calls `granted` or `denied` with that name.
  virtual void RequestUserPermissions(const std::vector<std::string>& permissions, Handler granted, Handler denied) = 0;
  // The phone's API level; 0 when this is no phone.
  virtual int ApiLevel() = 0;
};

// Everything granted, nothing asked: the desktop.
class GrantedPermissions final : public PermissionBridge {
 public:
  bool HasUserAuthorizedPermission(const std::string&) override { return true; }
  void RequestUserPermissions(const std::vector<std::string>& permissions, Handler granted, Handler) override {
    for (const std::string& p : permissions)
      if (granted) granted(p);
  }
  int ApiLevel() override { return 0; }
};

// A phone's bridge without its dialog: grants are a set, and a request that asks for something
// missing waits in line until the player answers it. Each backend shows the front request its
// own way (a line of the script, a dialog in the window).
class PendingPermissions : public PermissionBridge {
 public:
  struct Request {
    std::vector<std::string> permissions;
    Handler granted, denied;
  };

  explicit PendingPermissions(int apiLevel) : apiLevel_(apiLevel) {}
  bool HasUserAuthorizedPermission(const std::string& permission) override;
  void RequestUserPermissions(const std::vector<std::string>& permissions, Handler granted, Handler denied) override;
  int ApiLevel() override { return apiLevel_; }

  void SetGranted(const std::string& permission, bool granted);
  bool Showing() const { return !queue_.empty(); }
  const Request* Front() const { return queue_.empty() ? nullptr : &queue_.front(); }
  // The player's answer to the front request; false when none is showing.
  bool Answer(bool grant);
  // The app went away with its requests (a restart); the grants stay, as on a phone.
  void DropRequests() { queue_.clear(); }

 protected:
  // A request reached the front of the line.
  virtual void OnShow(const Request&) {}

 private:
  int apiLevel_;
  std::vector<std::string> granted_;
  std::vector<Request> queue_;
  bool answering_ = false;
};

}  // namespace zk
