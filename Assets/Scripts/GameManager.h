#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"

// Switches between the four screens and the popups, takes the player's name, answers the Back
// key and holds the result strings that the result link is built from.
class GameManager final : public zk::Component {
  ZK_COMPONENT(GameManager)
 public:
  static void Reflect(zk::ClassBuilder<GameManager>& b);
  ~GameManager() override;

  static GameManager* instance;

  zk::Ref<zk::SceneObject> MainUI;
  zk::Ref<zk::SceneObject> GuideUI;
  zk::Ref<zk::SceneObject> GameUI;
  zk::Ref<zk::SceneObject> ResultUI;
  zk::Ref<zk::SceneObject> GameController;
  zk::Ref<zk::SceneObject> PopupSave;
  std::vector<zk::Ref<zk::SceneObject>> Grade;
  zk::Ref<zk::TextInput> inputField;
  zk::Ref<zk::Text> inputName;
  zk::Ref<zk::Text> UserName;
  std::optional<std::string> name;
  std::optional<std::string> level;
  std::optional<std::string> lang;
  std::optional<std::string> score;
  zk::Ref<zk::Text> Score;
  zk::Ref<zk::Text> levelCards;

  // The app's id in the store link; a build setting.
  std::string packageId;

  void StartGame();
  void ShowGuide();
  void HideGuide();
  void OpenPopup(zk::SceneObject* obj);
  void ClosePopup(zk::SceneObject* obj);
  void BackToMain();
  void GameOver();
  void OpenAppPage();

 private:
  void Awake() override;
  void Start() override;
  void Update() override;
};
