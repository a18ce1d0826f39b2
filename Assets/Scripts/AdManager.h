#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

// Owns advertising. For now it carries what the screen flow needs: the interstitial chance
// `percent`, the chance test and the interstitial trigger; the ad network comes later.
class AdManager final : public zk::Component {
  ZK_COMPONENT(AdManager)
 public:
  static void Reflect(zk::ClassBuilder<AdManager>& b);
  ~AdManager() override;

  static AdManager* instance();

  int admode = 0;
  int percent = 0;

  bool RandomNumber(int chance);
  void ShowAdMobInterstitial();

 private:
  static zk::Ref<AdManager> _instance;
  void Awake() override;
  void Start() override;
};
