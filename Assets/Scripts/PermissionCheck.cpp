/*
 * Requests the storage permission when the component starts and shows a popup from the request's
 * second callback.
 */
#include "Assets/Scripts/PermissionCheck.h"

#include "platform/core/EngineFacades.h"

using namespace zk;

void PermissionCheck::Reflect(ClassBuilder<PermissionCheck>& b) {
  b.Operation("StoragePermissionRequest", &PermissionCheck::StoragePermissionRequest, Access::Private)
      .Operation("ClosePopup", &PermissionCheck::ClosePopup);
  b.Field("PopupPermission1", &PermissionCheck::PopupPermission1).Field("CurrentPopup", &PermissionCheck::CurrentPopup);
}

void PermissionCheck::Start() { StoragePermissionRequest(); }

// Platforms other than Android count as granted, so StoragePermissionRequest returns there without
// asking.
bool PermissionCheck::CheckPermissions() {
  if (!App::IsAndroid()) return true;
  return Permission::HasUserAuthorizedPermission(std::string(WRITE_STORAGE_PERMISSION));
}

void PermissionCheck::StoragePermissionRequest() {
  if (CheckPermissions()) return;
  // The answer may come after a scene reload has taken this component away.
  Ref<PermissionCheck> self(this);
  // The first callback does nothing. The second records the popup in CurrentPopup before showing
  // it, because ClosePopup hides whatever that field holds and does nothing while it is unset.
  Permission::RequestUserPermissions(
      {std::string(WRITE_STORAGE_PERMISSION)}, [](const std::string&) {},
      [self](const std::string&) {
        PermissionCheck* check = self.Get();
        if (!check) return;
        check->CurrentPopup = check->PopupPermission1;
        if (check->CurrentPopup) check->CurrentPopup->SetActive(true);
      });
}

void PermissionCheck::ClosePopup() {
  if (CurrentPopup) CurrentPopup->SetActive(false);
}
