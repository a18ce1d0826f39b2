#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/files/DurableWrite.h"

namespace zk {

// One value of the store: 32-bit int, 32-bit float, or text.
using PrefValue = std::variant<int32_t, float, std::string>;

// Small typed key/value store kept in one human-readable file. Saves are atomic
// (temp file + rename) and durable; a file we can't trust is kept aside, never lost.
class PreferenceStore {
 public:
  using ErrorSink = std::function<void(const std::string& line)>;

  PreferenceStore(std::filesystem::path file, ErrorSink onError, SaveSteps* steps = nullptr);

  int32_t GetInt(const std::string& key, int32_t def) const;
  float GetFloat(const std::string& key, float def) const;
  std::string GetString(const std::string& key, const std::string& def) const;
  void SetInt(const std::string& key, int32_t v);
  void SetFloat(const std::string& key, float v);  // a value that is not finite is refused (error line)
  void SetString(const std::string& key, std::string v);
  bool HasKey(const std::string& key) const;
  // Forgets every value (the file keeps them until the next save).
  void Clear() { values.clear(); }

  // Returns only once the file is on disk for good; false (plus one error line) otherwise. A lock
  // file beside it keeps the saves of two copies of the game apart; when it cannot be taken (it is
  // a symlink, say) nothing is saved.
  bool Save();

  std::vector<std::pair<std::string, PrefValue>> Entries() const;
  const std::filesystem::path& File() const;

 private:
  void Load();
  void Report(const std::string& line) const;
  bool FailSave(const std::string& what, int err) const;
  void RemoveStaleTemps() const;

  std::filesystem::path filePath;
  ErrorSink errorSink;
  SaveSteps* saveSteps;
  std::map<std::string, PrefValue> values;
};

}  // namespace zk
