/*
 * Forwards preference calls and the two app requests to the engine that is current at the moment
 * of the call, so an engine must be running whenever they are used.
 */
#include "platform/core/EngineFacades.h"

#include "platform/prefs/PreferenceStore.h"

namespace zk {

int Prefs::GetInt(const std::string& key, int def) { return Engine::Current().Prefs().GetInt(key, def); }
float Prefs::GetFloat(const std::string& key, float def) { return Engine::Current().Prefs().GetFloat(key, def); }
std::string Prefs::GetString(const std::string& key, const std::string& def) {
  return Engine::Current().Prefs().GetString(key, def);
}
void Prefs::SetInt(const std::string& key, int v) { Engine::Current().Prefs().SetInt(key, v); }
void Prefs::SetFloat(const std::string& key, float v) { Engine::Current().Prefs().SetFloat(key, v); }
void Prefs::SetString(const std::string& key, const std::string& v) { Engine::Current().Prefs().SetString(key, v); }
void Prefs::Save() { Engine::Current().Prefs().Save(); }

// Only raises a flag on the engine: OnApplicationQuit comes from Engine::Quit, so the caller
// carries on after this returns.
void App::Quit() {
  TracePlatform("quit");
  Engine::Current().RequestQuit();
}

void App::OpenURL(const std::string& url) {
  TracePlatform("open " + url);
  Engine::Current().App().OpenUrl(url);
}

}  // namespace zk
