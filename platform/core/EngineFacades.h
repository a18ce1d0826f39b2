/*
 * Gives components static access to time, random numbers, input, preferences, app services and
 * permissions. The structs hold no state: each call looks up Engine::Current() afresh, so it
 * reaches whichever launch is current then and needs one to exist.
 */
#pragma once
// The engine as components use it: short static calls on the launch in progress.
#include <string>

#include "platform/android/PermissionBridge.h"
#include "platform/base/Log.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/services/AppServices.h"

namespace zk {

struct Time {
  static float Scale() { return Engine::Current().Time().timeScale; }
  // Applies from the next advance of time, so a change made in Update leaves this frame's time as
  // it is. At 0 game time halts, and calls not yet due keep waiting.
  static void SetScale(float s) { Engine::Current().Time().timeScale = s; }
  // Game time, which timeScale stretches or halts; App::Now gives the local clock instead.
  static double Now() { return Engine::Current().Time().time; }
};

struct Random {
  // The upper end is left out: Range(0, 3) gives 0, 1 or 2, while the empty Range(5, 5) gives 5.
  static int Range(int minInclusive, int maxExclusive) {
    return Engine::Current().Random().Range(minInclusive, maxExclusive);
  }
  // Can return exactly 1, so an index made as Value() * n may reach n.
  static float Value() { return Engine::Current().Random().Value(); }
};

struct Input {
  static bool EscapeDown() { return Engine::Current().Input().EscapeDown(); }
  static int TouchCount() { return Engine::Current().Input().TouchCount(); }
  static Touch GetTouch(int i) { return Engine::Current().Input().GetTouch(i); }
  static void SetMultiTouch(bool on) { Engine::Current().Input().multiTouchEnabled = on; }
};

struct Prefs {
  static int GetInt(const std::string& key, int def);
  static float GetFloat(const std::string& key, float def);
  static std::string GetString(const std::string& key, const std::string& def);
  static void SetInt(const std::string& key, int v);
  static void SetFloat(const std::string& key, float v);
  static void SetString(const std::string& key, const std::string& v);
  static void Save();
};

// All but Quit go through EngineServices::app, which must be set: the engine dereferences it
// without a test.
struct App {
  static void Quit();
  static void OpenURL(const std::string& url);
  static std::string DeviceLanguage() { return Engine::Current().App().DeviceLanguage(); }
  static Reachability Network() { return Engine::Current().App().NetworkReachability(); }
  static std::string PersistentDataPath() { return Engine::Current().App().PersistentDataPath(); }
  static std::string CachePath() { return Engine::Current().App().CachePath(); }
  static LocalTime Now() { return Engine::Current().App().Now(); }
  static bool IsAndroid() { return Engine::Current().App().IsAndroid(); }
  static std::string PicturesPath() { return Engine::Current().App().PicturesPath(); }
  static std::filesystem::path HostPath(const std::string& appPath) {
    return Engine::Current().App().HostPath(appPath);
  }
};

// Works without a platform bridge too: the engine then answers through GrantedPermissions.
struct Permission {
  static bool HasUserAuthorizedPermission(const std::string& name) {
    return Engine::Current().Permissions().HasUserAuthorizedPermission(name);
  }
  static void RequestUserPermissions(const std::vector<std::string>& names, PermissionBridge::Handler granted,
                                     PermissionBridge::Handler denied) {
    Engine::Current().Permissions().RequestUserPermissions(names, std::move(granted), std::move(denied));
  }
  static int ApiLevel() { return Engine::Current().Permissions().ApiLevel(); }
};

}  // namespace zk
