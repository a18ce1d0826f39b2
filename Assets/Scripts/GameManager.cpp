/*
 * Switches the screens by turning scene objects on and off, and starts and leaves runs together
 * with MemoryController. StartGame stores the player's name, shows the game and has the controller
 * build a board. When a run ends, the controller fills in the result fields here and calls
 * GameOver; BackToMain then leads to the main screen. Both classes reach each other through their
 * static instances.
 */
#include "Assets/Scripts/GameManager.h"

#include "Assets/Scripts/AdManager.h"
#include "Assets/Scripts/MemoryController.h"
#include "Assets/Scripts/SoundManager.h"
#include "platform/core/EngineFacades.h"

using namespace zk;

GameManager* GameManager::instance = nullptr;

void GameManager::Reflect(ClassBuilder<GameManager>& b) {
  b.Operation("StartGame", &GameManager::StartGame)
      .Operation("ShowGuide", &GameManager::ShowGuide)
      .Operation("HideGuide", &GameManager::HideGuide)
      .Operation("OpenPopup", &GameManager::OpenPopup)
      .Operation("ClosePopup", &GameManager::ClosePopup)
      .Operation("BackToMain", &GameManager::BackToMain)
      .Operation("GameOver", &GameManager::GameOver)
      .Operation("OpenAppPage", &GameManager::OpenAppPage);
  b.Field("MainUI", &GameManager::MainUI)
      .Field("GuideUI", &GameManager::GuideUI)
      .Field("GameUI", &GameManager::GameUI)
      .Field("ResultUI", &GameManager::ResultUI)
      .Field("GameController", &GameManager::GameController)
      .Field("PopupSave", &GameManager::PopupSave)
      .Field("Grade", &GameManager::Grade)
      .Field("inputField", &GameManager::inputField)
      .Field("inputName", &GameManager::inputName)
      .Field("UserName", &GameManager::UserName)
      .Field("name", &GameManager::name)
      .Field("level", &GameManager::level)
      .Field("lang", &GameManager::lang)
      .Field("score", &GameManager::score)
      .Field("Score", &GameManager::Score)
      .Field("levelCards", &GameManager::levelCards)
      .Field("packageId", &GameManager::packageId, FieldRole::Setting);
}

GameManager::~GameManager() {
  if (instance == this) instance = nullptr;
}

// The first one to wake becomes the instance; a later one leaves it alone, and the destructor
// clears the pointer only if it is its own.
void GameManager::Awake() {
  if (!instance) instance = this;
}

void GameManager::Start() {
  inputField->SetText(Prefs::GetString("user_name", ""));
  if (SoundManager* sound = SoundManager::instance()) sound->StopMusic();
}

// With only the guide or the game showing, neither test passes and the Back key does nothing.
void GameManager::Update() {
  if (!Input::EscapeDown()) return;
  if (MainUI->ActiveSelf())
    App::Quit();  // the main screen's Back leaves the app, without asking
  else if (ResultUI->ActiveSelf())
    BackToMain();
}

void GameManager::StartGame() {
  name = inputName->text;
  Prefs::SetString("user_name", *name);
  Prefs::Save();
  MainUI->SetActive(false);
  GameUI->SetActive(true);
  // MemoryController::instance is set in that component's Awake, so the component must have woken
  // before InitGame is reached through it.
  GameController->SetActive(true);
  MemoryController::instance->InitGame();
}

void GameManager::ShowGuide() {
  MainUI->SetActive(false);
  GuideUI->SetActive(true);
}

void GameManager::HideGuide() {
  MainUI->SetActive(true);
  GuideUI->SetActive(false);
}

void GameManager::OpenPopup(SceneObject* obj) {
  // The line after this dereferences obj, so it relies on Refuse not returning.
  if (!obj) Refuse("no popup given");
  obj->SetActive(true);
}

void GameManager::ClosePopup(SceneObject* obj) {
  if (!obj) Refuse("no popup given");
  obj->SetActive(false);
}

void GameManager::BackToMain() {
  MainUI->SetActive(true);
  GameUI->SetActive(false);
  ResultUI->SetActive(false);
  MemoryController::instance->InitGame();  // the next board is built while hidden
  GameController->SetActive(false);
  if (SoundManager* sound = SoundManager::instance()) sound->StopMusic();
  // The roll starts at 0, so a percent of 0 shows nothing.
  if (AdManager* ads = AdManager::instance(); ads && Random::Range(0, 100) < ads->percent) ads->ShowAdMobInterstitial();
}

void GameManager::GameOver() {
  GameUI->SetActive(false);
  ResultUI->SetActive(true);
  GameController->SetActive(false);
  if (SoundManager* sound = SoundManager::instance()) sound->StopMusic();
}

void GameManager::OpenAppPage() { App::OpenURL("https://play.google.com/store/apps/details?id=" + packageId); }
