#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

// Ends the app at start when no network is reachable and the ads need one.
class NetworkCheck final : public zk::Component {
  ZK_COMPONENT(NetworkCheck)
 public:
  static void Reflect(zk::ClassBuilder<NetworkCheck>& b);

  zk::Ref<zk::SceneObject> NetworkPopup;

  void NetworkCheckOK();

 private:
  void Start() override;
};
