#include "Assets/Scene/ResultActions.h"

#include "Assets/Scene/Look.h"
#include "Assets/Scripts/Capture.h"
#include "Assets/Scripts/Share.h"
#include "platform/camera/Camera.h"
#include "platform/screenshot/ScreenshotSaver.h"

using namespace zk;
using namespace scene::look;

namespace scene {

void BuildResultActions(Scene& scene) {
  SceneObject& canvas = *scene.FindObject("Canvas");
  SceneObject& result = *scene.FindObject("ResultUI");

  auto& share = scene.CreateObject("Share").AddComponent<Share>();
  Button& shareButton =
      MakeButton(result, "ShareButton", "txtShare", "Share", {-165, 740}, {300, 90}, ButtonStyle::Outline);
  shareButton.Bind(share, "ClickShare");

  SceneObject& captureNode = scene.CreateObject("Capture");
  auto& saver = captureNode.AddComponent<ScreenshotSaver>();
  saver.albumName = "Zorvik";
  saver.fileName = "Zorvik";
  auto& capture = captureNode.AddComponent<Capture>();
  Button& saveButton = MakeButton(result, "SaveButton", "txtSave", "Save", {165, 740}, {300, 90}, ButtonStyle::Outline);
  // The picture leaves out the way home; the save popup's OK brings it back.
  saveButton.Bind(capture, "ReadyCapture");
  saveButton.Bind(capture, "StoragePermissionRequest");
  capture.DisableObjests = {scene.FindObject("HomeButton")};
  capture.camera = scene.FindComponent<Camera>();
  capture.ButtonRestart = scene.FindObject("RestartButton");
  capture.ButtonShare = &shareButton.Owner();
  capture.ButtonSave = &saveButton.Owner();

  SceneObject* popup = scene.FindObject("PopupSave");
  SceneObject* panel = nullptr;
  for (int i = 0; i < popup->ChildCount(); ++i)
    if (popup->Child(i)->Name() == "Panel") panel = popup->Child(i);
  capture.PopupPathInfo = &Label(*panel, "PopupPathInfo", "", {0, 10}, {780, 150}, 36, kInk);
  // A long path keeps its folder's start and its file name.
  capture.PopupPathInfo->elideMiddle = true;
  scene.FindObject("SaveOK")->GetComponent<Button>()->Bind(capture, "CancelCapture");

  // The flash: over everything of the game, shown for a moment after the shutter.
  SceneObject& blink = FullScreen(canvas, "Blink");
  Panel(blink, kWhite, 0);
  blink.SetActive(false);
  capture.blink = &blink;
}

}  // namespace scene
