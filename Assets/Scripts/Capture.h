#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/screenshot/ScreenshotSaver.h"
#include "platform/time/Routine.h"
#include "platform/ui/Text.h"

// Saves a picture of the result screen into the gallery: the storage permissions first, then
// the camera drawn off screen, the bottom of it read and saved as JPEG, the player told where it
// went, a shutter with a flash, the save popup and a chance of an interstitial.
class Capture final : public zk::Component {
  ZK_COMPONENT(Capture)
 public:
  static void Reflect(zk::ClassBuilder<Capture>& b);
  ~Capture() override;

  static Capture* instance;
  static constexpr const char* READ_STORAGE_PERMISSION = "android.permission.READ_EXTERNAL_STORAGE";
  static constexpr const char* WRITE_STORAGE_PERMISSION = "android.permission.WRITE_EXTERNAL_STORAGE";

  std::vector<zk::Ref<zk::SceneObject>> DisableObjests;
  std::vector<zk::Ref<zk::SceneObject>> EnableObjests;
  zk::Ref<zk::Camera> camera;
  zk::Ref<zk::SceneObject> blink;
  zk::Ref<zk::SceneObject> ButtonRestart;
  zk::Ref<zk::SceneObject> ButtonShare;
  zk::Ref<zk::SceneObject> ButtonSave;
  zk::Ref<zk::Text> PopupPathInfo;

  void ReadyCapture();
  void CancelCapture();
  void StoragePermissionRequest();
  void ImageCapture();
  int GetSDKLevel();

  // The result screen's picture, saved or shared, for a screen `screenWidth` pixels wide:
  // W x (W x 1.426), in floats.
  static int PictureHeight(int screenWidth);

 private:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  bool CheckPermissions();
  // Undoes ReadyCapture.
  void GiveBack();
  zk::Routine CaptureImage();
  zk::Routine BlinkUI();
  void OnSuccess(const std::string& msg);
  void OnError(const std::string& error);
  void RefreshGallery(const std::string& file);
  // The render and the save; false (and `problem`) when something failed before the package reported.
  bool RenderAndSave(std::string& problem);

  zk::Ref<zk::ScreenshotSaver> snapShot;
  std::optional<std::string> path;
  std::string playLang;
  int successToken_ = 0;
  int errorToken_ = 0;
  bool readied_ = false;  // what ReadyCapture changed is still in effect
};
