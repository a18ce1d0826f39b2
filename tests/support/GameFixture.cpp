/*
 * Launches the real main scene on headless services inside the test's process and lets code play
 * it. The constructor fills the settings and services from GameOptions, puts the recorder in as
 * log sink and launches; after that, input and time reach the engine through Frames, while presses
 * and operations act on scene objects directly. Settings, services and home outlive the app, which
 * is what lets Restart launch again on the same saved data.
 */
#include "tests/support/GameFixture.h"

#include <stdexcept>

#include "Assets/Scene/MainScene.h"
#include "app/Run.h"
#include "platform/backend/headless/ScriptPlay.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"

namespace zt {

void LineRecorder::Keep(char tag, std::string_view line) {
  std::string s(1, tag);
  s += ' ';
  s += line;
  // Lines may come from more than one thread; the text is built before the lock is taken.
  std::lock_guard lock(mutex_);
  if (enabled) lines.push_back(std::move(s));
}

GameFixture::GameFixture(const GameOptions& options)
    : home_("zorvik-game", true), media_(options.media), permissions_(options.permissions) {
  scene::RegisterComponents();
  settings_.seed = options.seed;
  settings_.app = app::Identity();
  settings_.paths = zk::ResolvePaths(home_.Path(), settings_.app.name);
  settings_.sceneValues = options.sceneValues;
  settings_.screen = options.screen;
  settings_.startOrder = scene::StartOrder(options.startOrder);
  scene::SceneConfig config{scene::FindPictureDir(""), "com.zorvik.memory"};
  settings_.buildScene = [config](zk::Scene& s) { scene::BuildMainScene(s, config); };
  services_.persistentDataPath = settings_.paths.data.string();
  services_.cachePath = settings_.paths.cache.string();
  services_.picturesPath = settings_.paths.pictures.string();
  services_.storageRoot = settings_.paths.home;
  if (options.android) {
    services_.android = true;
    // Only the data path moves to the phone's; cache and pictures stay under the temporary home.
    services_.persistentDataPath = "/storage/emulated/0/Android/data/com.zorvik.memory/files";
  }
  if (options.clock) services_.clockStart = zk::SecondsFromLocalTime(*options.clock);
  // The sink is swapped before Launch, so the lines of the launch itself are recorded.
  previousSink_ = zk::CurrentLogSink();
  zk::SetLogSink(&recorder_);
  Launch();
}

GameFixture::~GameFixture() {
  // The app goes first, so its last lines still reach the recorder and nothing logs to it once it
  // is destroyed.
  app_.reset();
  zk::SetLogSink(previousSink_);
}

void GameFixture::Launch() {
  app_ = std::make_unique<zk::AppInstance>(settings_, services_, audio_, permissions_, media_, &network_);
}

void GameFixture::Restart() {
  app_.reset();  // its quit step runs first
  Launch();
}

void GameFixture::Frames(int count, bool escapeFirst) {
  // Stops as soon as the game asks to quit, so fewer than `count` frames may run.
  for (int i = 0; i < count && !QuitRequested(); ++i) {
    zk::InputFrame in;
    in.escapeDown = escapeFirst && i == 0;
    zk::script::StepFrame(GetEngine(), services_, network_, std::move(in));
  }
}

void GameFixture::Wait(double seconds) { Frames(static_cast<int>(zk::script::FramesFor(seconds))); }

bool GameFixture::Press(std::string_view objectName) {
  zk::SceneObject* obj = GetScene().FindObject(objectName);
  // A name that is no button is a mistake in the test and throws; false is left for a press that
  // missed.
  if (!obj || !obj->GetComponent<zk::Button>()) throw std::logic_error("no button " + std::string(objectName));
  return zk::script::Press(*obj);
}

bool GameFixture::Select(zk::SceneObject* card) { return card && zk::script::Press(*card); }

zk::SceneObject* GameFixture::Newest() { return zk::script::Resolve(GetScene(), "select", "newest").object; }

zk::SceneObject* GameFixture::AnyWrong() { return zk::script::Resolve(GetScene(), "select", "wrong").object; }

std::vector<zk::SceneObject*> GameFixture::QuestCards() {
  std::vector<zk::SceneObject*> cards;
  MemoryController& m = Memory();
  const zk::SceneObject& grid = *m.questsGridObject;
  // Cards already marked for destruction are still children until the frame ends, so they are left
  // out here.
  for (int i = 0; i < grid.ChildCount(); ++i)
    if (zk::SceneObject* c = grid.Child(i); c != m.questObject.Get() && !c->IsPendingDestroy()) cards.push_back(c);
  return cards;
}

void GameFixture::CallOperation(std::string_view component, std::string_view operation) {
  const zk::ClassInfo* info = zk::Registry::Get().Find(component);
  const zk::OperationInfo* op = info ? info->FindOperation(operation) : nullptr;
  zk::Component* target = GetScene().FindComponent(component);
  if (!op || !target) throw std::logic_error("no operation " + std::string(component) + "." + std::string(operation));
  op->invoke(*target, {});
}

bool GameFixture::HasLine(std::string_view line) const {
  for (const std::string& l : recorder_.lines)
    if (l == line) return true;
  return false;
}

}  // namespace zt
