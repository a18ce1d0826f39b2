#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zk::json {

std::string Quote(std::string_view text);  // a JSON string literal; invalid UTF-8 becomes U+FFFD
std::string Number(int value);
std::string Number(float value);
std::string Bool(bool value);
inline std::string Null() { return "null"; }
std::string Text(const std::optional<std::string>& text);  // null when unset
std::string Array(const std::vector<std::string>& items);  // items are JSON texts already

}  // namespace zk::json

namespace zk {

// A flat state dump: dotted keys to JSON texts, printed as one object in key order.
class StateDump {
 public:
  void Put(std::string key, std::string jsonText) { entries_[std::move(key)] = std::move(jsonText); }
  std::string ToJson(std::string_view prefix = {}) const;
  const std::map<std::string, std::string>& Entries() const { return entries_; }

 private:
  std::map<std::string, std::string> entries_;
};

}  // namespace zk
