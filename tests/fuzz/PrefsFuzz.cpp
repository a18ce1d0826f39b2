// The preference file decoder on any bytes. What it takes must be sound: no float that is not
// finite, and writing it out again reads back as the very same store.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/prefs/PrefFormat.h"

namespace {

bool Same(const zk::PrefValue& a, const zk::PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (auto* f = std::get_if<float>(&a))
    return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
  return a == b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zk::prefs::DecodeResult decoded =
      zk::prefs::DecodePrefs(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!decoded.ok) return 0;
  for (const auto& [key, value] : decoded.values)
    if (auto* f = std::get_if<float>(&value); f && !std::isfinite(*f)) std::abort();
  const std::string bytes = zk::prefs::EncodePrefs(decoded.values);
  const zk::prefs::DecodeResult again = zk::prefs::DecodePrefs(bytes);
  if (!again.ok || !again.damagedEntries.empty() || again.values.size() != decoded.values.size()) std::abort();
  for (auto a = decoded.values.begin(), b = again.values.begin(); a != decoded.values.end(); ++a, ++b)
    if (a->first != b->first || !Same(a->second, b->second)) std::abort();
  if (zk::prefs::EncodePrefs(again.values) != bytes) std::abort();
  return 0;
}
