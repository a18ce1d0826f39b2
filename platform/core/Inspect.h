#pragma once
// How the inspector reads and writes one field type: a state dump of it, a scene value set from
// text (--set), and properties of the thing it references (`set field X.camera.orthographicSize`).
// Engine element types add their own specialisations next to their definitions.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Object.h"
#include "platform/core/Json.h"
#include "platform/core/SceneObject.h"

namespace zk {

// An error text, or nullopt when the write succeeded.
using SetResult = std::optional<std::string>;

template <class T>
struct Inspector;  // no primary: a field of an unknown type does not compile

bool ParseInt(std::string_view text, int& out);
bool ParseFloat(std::string_view text, float& out);
bool ParseBool(std::string_view text, bool& out);

template <>
struct Inspector<int> {
  static void Dump(const int& v, const std::string& key, StateDump& d) { d.Put(key, json::Number(v)); }
  static SetResult Set(int& v, std::string_view text) {
    return ParseInt(text, v) ? SetResult{} : SetResult{"not a whole number: " + std::string(text)};
  }
};
template <>
struct Inspector<float> {
  static void Dump(const float& v, const std::string& key, StateDump& d) { d.Put(key, json::Number(v)); }
  static SetResult Set(float& v, std::string_view text) {
    return ParseFloat(text, v) ? SetResult{} : SetResult{"not a number: " + std::string(text)};
  }
};
template <>
struct Inspector<bool> {
  static void Dump(const bool& v, const std::string& key, StateDump& d) { d.Put(key, json::Bool(v)); }
  static SetResult Set(bool& v, std::string_view text) {
    return ParseBool(text, v) ? SetResult{} : SetResult{"not true or false: " + std::string(text)};
  }
};
template <>
struct Inspector<std::string> {
  static void Dump(const std::string& v, const std::string& key, StateDump& d) { d.Put(key, json::Quote(v)); }
  static SetResult Set(std::string& v, std::string_view text) {
    v = std::string(text);
    return {};
  }
};
template <>
struct Inspector<std::optional<std::string>> {
  static void Dump(const std::optional<std::string>& v, const std::string& key, StateDump& d) {
    d.Put(key, json::Text(v));
  }
  static SetResult Set(std::optional<std::string>& v, std::string_view text) {
    v = std::string(text);
    return {};
  }
};

template <>
struct Inspector<Ref<SceneObject>> {
  static void Dump(const Ref<SceneObject>& v, const std::string& key, StateDump& d) {
    d.Put(key + ".active", v ? json::Bool(v->ActiveSelf()) : json::Null());
  }
  static SetResult SetProperty(Ref<SceneObject>& v, std::string_view prop, std::string_view text) {
    if (!v) return "the reference is unset";
    bool on = false;
    if (prop != "active") return "no property " + std::string(prop);
    if (!ParseBool(text, on)) return "not true or false: " + std::string(text);
    v->SetActive(on);
    return {};
  }
};

template <class T>
struct Inspector<std::vector<T>> {
  static void Dump(const std::vector<T>& v, const std::string& key, StateDump& d) {
    for (size_t i = 0; i < v.size(); ++i) Inspector<T>::Dump(v[i], key + "[" + std::to_string(i) + "]", d);
  }
  // "[i].PROPERTY": a property of element i, named as its dump key names it.
  static SetResult SetProperty(std::vector<T>& v, std::string_view prop, std::string_view text) requires
      requires(T& e, std::string_view words) {
    Inspector<T>::SetProperty(e, words, words);
  }
  {
    const size_t close = prop.find("].");
    int i = -1;
    if (!prop.starts_with("[") || close == std::string_view::npos || !ParseInt(prop.substr(1, close - 1), i) || i < 0)
      return "no property " + std::string(prop);
    if (static_cast<size_t>(i) >= v.size())
      return "no element " + std::to_string(i) + " (the list holds " + std::to_string(v.size()) + ")";
    return Inspector<T>::SetProperty(v[static_cast<size_t>(i)], prop.substr(close + 2), text);
  }
};

}  // namespace zk
