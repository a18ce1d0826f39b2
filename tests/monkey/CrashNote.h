#pragma once
// If the game crashes mid-stream, the seed and the event that reproduce it still get printed.
#include <cstdint>

namespace zt::monkey::CrashNote {

void Install();
void Set(uint64_t seed, long event);

}  // namespace zt::monkey::CrashNote
