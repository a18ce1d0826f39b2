#pragma once
// The keys that edit a text input on a desktop: the caret by character, Home and End, both
// deletes, and select all, copy, cut and paste through the system's clipboard.
#include <SDL.h>

#include <optional>

#include "platform/input/Input.h"

namespace zk {

// What the key does to the input being typed into, as an event in line with the typed text (a
// paste is the clipboard's text, on one line); none for the keys that are the UI's (Enter, Tab,
// Escape, Up, Down, and every other).
std::optional<InputEvent> TextEditEvent(const SDL_KeyboardEvent& key);

}  // namespace zk
