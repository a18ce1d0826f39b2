#include "Assets/Scripts/AdManager.h"

#include "platform/core/Api.h"

using namespace zk;

Ref<AdManager> AdManager::_instance;

void AdManager::Reflect(ClassBuilder<AdManager>& b) {
  b.Operation("ShowAdMobInterstitial", &AdManager::ShowAdMobInterstitial);
  b.Field("admode", &AdManager::admode).Field("percent", &AdManager::percent, FieldRole::Setting);
}

AdManager::~AdManager() {
  if (_instance.Get() == this) _instance = nullptr;
}

AdManager* AdManager::instance() {
  if (!_instance) {
    _instance = Engine::Current().GetScene().FindComponent<AdManager>(true);
    if (!_instance) Debug::Log("no Singleton obj");
  }
  return _instance.Get();
}

void AdManager::Awake() {
  if (!_instance) {
    _instance = this;
    Owner().GetScene().KeepAcrossLoads(Owner());
  } else if (_instance.Get() != this) {
    Owner().Destroy();
  }
}

void AdManager::Start() { admode = Prefs::GetInt("ad_mode", 0); }

bool AdManager::RandomNumber(int chance) { return Random::Range(0, 100) < chance; }

void AdManager::ShowAdMobInterstitial() {
  if (admode != 0) return;
  // No ad network is connected yet, so no interstitial is ever ready.
  Debug::LogError("Interstitial ad is not ready yet.");
}
