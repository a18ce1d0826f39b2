#pragma once
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

// Asks at start for the shared storage that saved screenshots go to, and says so when refused.
class PermissionCheck final : public zk::Component {
  ZK_COMPONENT(PermissionCheck)
 public:
  static void Reflect(zk::ClassBuilder<PermissionCheck>& b);

  static constexpr std::string_view READ_STORAGE_PERMISSION = "android.permission.READ_EXTERNAL_STORAGE";
  static constexpr std::string_view WRITE_STORAGE_PERMISSION = "android.permission.WRITE_EXTERNAL_STORAGE";

  zk::Ref<zk::SceneObject> PopupPermission1;

  void StoragePermissionRequest();
  bool CheckPermissions();
  void ClosePopup();

 private:
  void Start() override;
  zk::Ref<zk::SceneObject> CurrentPopup;
};
