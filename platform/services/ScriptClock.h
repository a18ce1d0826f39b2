#pragma once
// The local clock of a script: it moves with the game's frames, not the wall, so that what a
// run reads off it (a capture's file name) is the same on every replay. The window keeps it too
// while it records.
#include "platform/services/AppServices.h"

namespace zk {

// One frame of script time.
inline constexpr float kScriptFrame = 1.0f / 60.0f;

// A local time as seconds of a naive calendar, and back.
long long SecondsFromLocalTime(const LocalTime& t);
LocalTime LocalTimeFromSeconds(long long seconds);

// The clock `seconds` of script time after `start`, in whole seconds as a phone's clock reads.
LocalTime ScriptLocalTime(long long start, double seconds);

}  // namespace zk
