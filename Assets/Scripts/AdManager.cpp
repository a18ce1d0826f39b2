#include "Assets/Scripts/AdManager.h"

#include "platform/core/Api.h"
#include "platform/core/SharedInstance.h"

using namespace zk;

Ref<AdManager> AdManager::_instance;

void AdManager::Reflect(ClassBuilder<AdManager>& b) {
  b.Operation("ShowAdMobInterstitial", &AdManager::ShowAdMobInterstitial);
  b.Field("admode", &AdManager::admode).Field("percent", &AdManager::percent, FieldRole::Setting);
}

AdManager::~AdManager() {
  if (_instance.Get() == this) _instance = nullptr;
}

AdManager* AdManager::instance() { return SharedInstance(_instance, true); }

void AdManager::Awake() { ClaimSharedInstance(_instance, *this); }

void AdManager::Start() { admode = Prefs::GetInt("ad_mode", 0); }

bool AdManager::RandomNumber(int chance) { return Random::Range(0, 100) < chance; }

void AdManager::ShowAdMobInterstitial() {
  if (admode != 0) return;
  // No ad network is connected yet, so no interstitial is ever ready.
  Debug::LogError("Interstitial ad is not ready yet.");
}
