#include "Assets/Scripts/NetworkCheck.h"

#include "platform/core/EngineFacades.h"

using namespace zk;

void NetworkCheck::Reflect(ClassBuilder<NetworkCheck>& b) {
  b.Operation("NetworkCheckOK", &NetworkCheck::NetworkCheckOK);
  b.Field("NetworkPopup", &NetworkCheck::NetworkPopup);
}

void NetworkCheck::Start() {
  if (App::Network() != Reachability::NotReachable) return;
  Debug::Log("Error. Check internet connection!");
  // Only ad-supported mode needs the network; any other value lets the app run offline.
  if (Prefs::GetInt("ad_mode", 0) == 0 && NetworkPopup) NetworkPopup->SetActive(true);
}

void NetworkCheck::NetworkCheckOK() {
  Debug::Log("NetworkCheckOK() callled at NetworkCheck");
  App::Quit();
}
