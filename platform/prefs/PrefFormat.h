#pragma once

// Text form of the preference file. Example:
//   # zorvik preferences v1
//   float "audio.volume" = 0.8
//   int "board.size" = 6
//   text "player.name" = "Ana \"the fox\"\n"
//   # end 3 keys
// Keys and texts are quoted with C-style escapes so every entry stays on one line.
// The end line carries the key count, so a file cut short never passes as a smaller store.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PreferenceStore.h"

namespace zk::prefs {

inline constexpr std::string_view kHeaderLine = "# zorvik preferences v1";

std::string EncodePrefs(const std::map<std::string, PrefValue>& values);

struct DecodeResult {
  bool ok = false;
  std::string problem;  // e.g. "line 3: bad escape"
  std::map<std::string, PrefValue> values;
  // Entries of a sound file left out because their value cannot be used (a float that is not
  // finite), e.g. "line 3: \"volume\" is not a finite number"; their keys read as absent.
  std::vector<std::string> damagedEntries;
};

DecodeResult DecodePrefs(std::string_view bytes);

}  // namespace zk::prefs
