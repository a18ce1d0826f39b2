/*
 * Builds two popups on the given canvas and pairs each with a component on a scene object of its
 * own. Control runs both ways: the popup's button is bound by name to a method of the component,
 * and the component is handed a pointer to its popup.
 */
#include "Assets/Scene/StartupChecks.h"

#include "Assets/Scene/Look.h"
#include "Assets/Scripts/NetworkCheck.h"
#include "Assets/Scripts/PermissionCheck.h"

using namespace zk;
using namespace scene::look;

namespace scene {

void BuildStartupChecks(Scene& scene, SceneObject& canvas) {
  auto& permission = scene.CreateObject("PermissionCheck").AddComponent<PermissionCheck>();
  SceneObject* notice = nullptr;
  // Popup sets `notice` to the object that the label and button are placed on; the object it
  // returns is the one the component gets.
  SceneObject& popupPermission = Popup(canvas, "PopupPermission1", {880, 620}, notice);
  // The scene's own words: the notice is not among the localized texts.
  Label(*notice, "PermissionNotice",
        "Without access to your photos and media the game cannot save pictures of your results.\n"
        "Saving one asks again.",
        {0, -90}, {780, 340}, 44, kInk);
  MakeButton(*notice, "PermissionClose", "", "OK", {0, 200}, {320, 130}, ButtonStyle::Main)
      .Bind(permission, "ClosePopup");
  permission.PopupPermission1 = &popupPermission;

  // Last, so that it covers everything: once shown, its one button quits.
  auto& network = scene.CreateObject("NetworkCheck").AddComponent<NetworkCheck>();
  SceneObject* panel = nullptr;
  // `panel` is filled in by this call, so it must come before the label and button that
  // dereference it.
  SceneObject& networkPopup = Popup(canvas, "NetworkPopup", {860, 520}, panel);
  Label(*panel, "txtNetworkTitle", English("txtNetworkTitle"), {0, -100}, {760, 220}, 48, kInk).bold = true;
  MakeButton(*panel, "NetworkOK", "txtNetworkOK", English("txtNetworkOK"), {0, 150}, {560, 130}, ButtonStyle::Main)
      .Bind(network, "NetworkCheckOK");
  network.NetworkPopup = &networkPopup;
}

}  // namespace scene
