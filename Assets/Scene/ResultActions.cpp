#include "Assets/Scene/ResultActions.h"

#include "Assets/Scene/Look.h"
#include "Assets/Scripts/Share.h"

using namespace zk;
using namespace scene::look;

namespace scene {

void BuildResultActions(Scene& scene) {
  SceneObject& result = *scene.FindObject("ResultUI");
  auto& share = scene.CreateObject("Share").AddComponent<Share>();
  MakeButton(result, "ShareButton", "txtShare", "Share", {-165, 800}, {300, 120}, ButtonStyle::Outline)
      .Bind(share, "ClickShare");
  // The screenshot's button; its label is localized, its binding comes with the capture.
  MakeButton(result, "SaveButton", "txtSave", "Save", {165, 800}, {300, 120}, ButtonStyle::Outline);
}

}  // namespace scene
