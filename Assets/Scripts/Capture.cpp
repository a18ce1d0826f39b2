#include "Assets/Scripts/Capture.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "Assets/Scripts/AdManager.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/SoundManager.h"
#include "platform/camera/Offscreen.h"
#include "platform/core/EngineFacades.h"
#include "platform/core/Scene.h"

using namespace zk;

Capture* Capture::instance = nullptr;

void Capture::Reflect(ClassBuilder<Capture>& b) {
  b.Operation("ReadyCapture", &Capture::ReadyCapture)
      .Operation("CancelCapture", &Capture::CancelCapture)
      .Operation("StoragePermissionRequest", &Capture::StoragePermissionRequest)
      .Operation("ImageCapture", &Capture::ImageCapture)
      .Operation("GetSDKLevel", &Capture::GetSDKLevel);
  b.Field("DisableObjests", &Capture::DisableObjests)
      .Field("EnableObjests", &Capture::EnableObjests)
      .Field("camera", &Capture::camera)
      .Field("blink", &Capture::blink)
      .Field("ButtonRestart", &Capture::ButtonRestart)
      .Field("ButtonShare", &Capture::ButtonShare)
      .Field("ButtonSave", &Capture::ButtonSave)
      .Field("PopupPathInfo", &Capture::PopupPathInfo)
      .Field("path", &Capture::path)
      .Field("playLang", &Capture::playLang);
}

Capture::~Capture() {
  ScreenshotSaver::onSuccess.Remove(successToken_);
  ScreenshotSaver::onError.Remove(errorToken_);
  if (instance == this) instance = nullptr;
}

int Capture::PictureHeight(int screenWidth) { return static_cast<int>(static_cast<float>(screenWidth) * 1.426f); }

void Capture::Awake() {
  if (!instance) instance = this;
}

void Capture::Start() {
  snapShot = Owner().GetScene().FindComponent<ScreenshotSaver>();
  playLang = Prefs::GetString("Language", "");
}

// Reports that come while the component is disabled are not shown.
void Capture::OnEnable() {
  successToken_ = ScreenshotSaver::onSuccess.Add([this](const std::string& m) { OnSuccess(m); });
  errorToken_ = ScreenshotSaver::onError.Add([this](const std::string& m) { OnError(m); });
}

void Capture::OnDisable() {
  ScreenshotSaver::onSuccess.Remove(std::exchange(successToken_, 0));
  ScreenshotSaver::onError.Remove(std::exchange(errorToken_, 0));
}

void Capture::ReadyCapture() {
  for (auto& o : DisableObjests)
    if (o) o->SetActive(false);
  for (auto& o : EnableObjests)
    if (o) o->SetActive(true);
  readied_ = true;
}

void Capture::GiveBack() {
  for (auto& o : DisableObjests)
    if (o) o->SetActive(true);
  for (auto& o : EnableObjests)
    if (o) o->SetActive(false);
  readied_ = false;
}

void Capture::CancelCapture() {
  GiveBack();
  if (SoundManager* sound = SoundManager::instance()) sound->PlayClick();
}

bool Capture::CheckPermissions() {
  if (!App::IsAndroid()) return true;
  return Permission::HasUserAuthorizedPermission(READ_STORAGE_PERMISSION) &&
         Permission::HasUserAuthorizedPermission(WRITE_STORAGE_PERMISSION);
}

void Capture::StoragePermissionRequest() {
  if (CheckPermissions()) {
    ImageCapture();
    return;
  }
  // The bridge answers each permission of the request apart; one request takes one picture.
  auto started = std::make_shared<bool>(false);
  Ref<Capture> self(this);
  Permission::RequestUserPermissions(
      {READ_STORAGE_PERMISSION, WRITE_STORAGE_PERMISSION},
      [self, started](const std::string&) {
        if (*started || !self) return;
        *started = true;
        self->ImageCapture();
      },
      // No picture comes, so no save popup whose OK would give back what the press hid: the
      // refusal gives it back (the way home, above all).
      [self, started](const std::string&) {
        if (*started || !self || !self->readied_) return;
        self->GiveBack();
      });
}

void Capture::ImageCapture() {
  Debug::Log("ImageCapture()");
  for (Ref<SceneObject>* b : {&ButtonRestart, &ButtonShare, &ButtonSave})
    if (*b) (*b)->SetActive(false);
  StartRoutine(CaptureImage());
}

int Capture::GetSDKLevel() {
  int level = Permission::ApiLevel();
  Debug::Log("sdkLevel : " + std::to_string(level));
  return level;
}

Routine Capture::CaptureImage() {
  co_await WaitForEndOfFrame{};
  std::string problem;
  if (!RenderAndSave(problem)) OnError(problem);
  StartRoutine(BlinkUI());
}

bool Capture::RenderAndSave(std::string& problem) {
  std::string dataPath = App::PersistentDataPath();
  Debug::Log("persistentDataPath : " + dataPath);
  // Off the phone the data path holds no "Android": the pictures go to the user's pictures.
  size_t at = dataPath.find("Android");
  std::string folder = at != std::string::npos ? dataPath.substr(0, at) + "Zorvik/" : App::PicturesPath() + "/Zorvik/";
  Debug::Log("folderPath : " + folder);
  LocalTime t = App::Now();
  char name[32];
  std::snprintf(name, sizeof name, "%04d%02d%02d_%02d%02d%02d.jpg", t.year, t.month, t.day, t.hour, t.minute, t.second);
  path = folder + name;

  // Whatever fails below, the camera looks at the screen again and the target and the picture
  // are gone before the flash: the player is never left with hidden buttons.
  std::filesystem::path hostFolder = App::HostPath(folder);
  std::error_code ec;
  if (!std::filesystem::is_directory(hostFolder, ec)) {
    std::filesystem::create_directories(hostFolder, ec);
    if (ec || !std::filesystem::is_directory(hostFolder)) {
      problem = folder + ": " + (ec ? ec.message() : "not a folder");
      return false;
    }
  }
  if (!camera) {
    problem = "no camera to draw";
    return false;
  }
  if (!snapShot) {
    problem = "no screenshot saver in the scene";
    return false;
  }
  // The screen as the game draws it: in a window, the canvas inside the letterbox.
  const Vec2 screen = Engine::Current().CanvasPixels();
  int w = static_cast<int>(screen.x), h = static_cast<int>(screen.y);
  const RectInt region{0, 0, w, PictureHeight(w)};
  std::unique_ptr<RenderTarget> target = Offscreen::CreateTarget(w, h, 24, problem);
  std::unique_ptr<RgbImage> picture;
  std::optional<PixelView> pixels;
  bool drawn = false;
  if (target) {
    target->WillRead(region);  // the rows above are not drawn
    camera->targetTexture = target.get();
    drawn = camera->Render(problem);
    Offscreen::SetReadSource(target.get());
  }
  // The JPEG encoder reads the target's own pixels where it lends them. Else they are copied, in
  // its layout, into a picture that is black where the region reaches past a short screen's top.
  if (drawn) pixels = Offscreen::PixelsInPlace(region);
  if (drawn && !pixels) {
    picture = std::make_unique<RgbImage>(region.width, region.height, PixelLayout::Bgrx);
    drawn = Offscreen::ReadPixels(*picture, region, 0, 0, problem);
    pixels = *picture;
  }
  if (drawn) {
    if (GetSDKLevel() <= 29)
      snapShot->SaveAtPath(*pixels, *path, ImageType::JPG, 75);
    else
      snapShot->SaveToGallery(*pixels, ImageType::JPG, 75);
  }
  if (camera) camera->targetTexture = nullptr;
  Offscreen::SetReadSource(nullptr);
  target.reset();
  picture.reset();
  return drawn;
}

void Capture::OnSuccess(const std::string& msg) {
  Debug::Log("Success : " + msg);
  bool kr = playLang == "kr";
  std::string text;
  if (GetSDKLevel() >= 30)
    text = kr ? "/Pictures/Zorvik 에 저장되었습니다." : "Saved as /Pictures/Zorvik";
  else
    text = kr ? path.value_or("") + " 으로 저장되었습니다." : "Saved as " + path.value_or("");
  if (PopupPathInfo) PopupPathInfo->text = text;
  RefreshGallery(path.value_or(""));
}

void Capture::OnError(const std::string& error) {
  Debug::Log("Error : " + error);
  if (PopupPathInfo)
    PopupPathInfo->text =
        playLang == "kr" ? "죄송합니다. 파일이 저장되지 않았습니다." : "Sorry. The file has not been saved.";
}

void Capture::RefreshGallery(const std::string& file) {
  if (App::IsAndroid()) ScreenshotSaver::RefreshGallery(file);
}

Routine Capture::BlinkUI() {
  if (SoundManager* sound = SoundManager::instance()) sound->PlayOneTime(sound->soundShutter);
  if (blink) blink->SetActive(true);
  co_await WaitForSeconds{0.7f};
  if (blink) blink->SetActive(false);
  for (Ref<SceneObject>* b : {&ButtonRestart, &ButtonShare, &ButtonSave})
    if (*b) (*b)->SetActive(true);
  if (GameManager::instance && GameManager::instance->PopupSave) GameManager::instance->PopupSave->SetActive(true);
  int roll = Random::Range(0, 100);
  if (AdManager* ads = AdManager::instance(); ads && roll < ads->percent) ads->ShowAdMobInterstitial();
}
