#pragma once
// The game's own words that its text table leaves out: the system sheet's and dialogs' buttons,
// the notices, the splash line, the scene's own OK buttons. English, Korean, Japanese and Spanish
// (the languages that have a full set); every other code shows the English words.
#include <span>
#include <string_view>

namespace texts {

// The words for `english` in the language of `code`; `english` itself when there are none.
std::string_view OwnText(std::string_view english, std::string_view code);

// A label of the scene that shows own words: its object's path and its English text.
struct OwnLabel {
  std::string_view path;
  std::string_view english;
};
std::span<const OwnLabel> OwnLabels();

}  // namespace texts
