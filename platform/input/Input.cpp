/*
 * Translates between navigation keys and their script words by searching one table in both
 * directions, so a key added there works both ways.
 */
#include "platform/input/Input.h"

namespace zk {
namespace {

struct KeyWord {
  NavKey key;
  const char* word;
};
constexpr KeyWord kKeyWords[] = {
    {NavKey::Tab, "tab"},     {NavKey::BackTab, "shift-tab"},   {NavKey::Up, "up"},
    {NavKey::Down, "down"},   {NavKey::Left, "left"},           {NavKey::Right, "right"},
    {NavKey::Enter, "enter"}, {NavKey::Backspace, "backspace"}, {NavKey::Escape, "escape"}};

}  // namespace

std::optional<NavKey> NavKeyFromWord(std::string_view word) {
  for (const KeyWord& k : kKeyWords)
    if (word == k.word) return k.key;
  return std::nullopt;
}

const char* NavKeyWord(NavKey key) {
  for (const KeyWord& k : kKeyWords)
    if (k.key == key) return k.word;
  // Reached only for a key absent from the table; NavKeyFromWord does not accept this word back.
  return "?";
}

}  // namespace zk
