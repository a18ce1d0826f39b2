#pragma once
// Every localized UI text, by language code and slot. A full set (a language with an index)
// writes every screen; a dialog set writes only the popups. Adding a language is adding its
// set to the table and its code to the codes.
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace texts {

struct TextSet {
  std::string_view code;
  std::string_view language;  // its English name, which the fonts know it by
  int languageIndex;          // the mark and the title picture of a full set; -1 for a dialog set
  std::vector<std::pair<std::string_view, std::string_view>> texts;  // slot, text; in writing order

  bool Full() const { return languageIndex >= 0; }
  // The set's text for a slot; null when the set has none for it.
  const std::string_view* Find(std::string_view slot) const;
};

// What `setLanguage` makes of a code: the texts to show and the code handed on.
struct Resolved {
  const TextSet* set;
  std::string_view code;
};

// The codes, in the order they are compared; an exact match decides, anything else is English.
std::span<const std::string_view> Codes();
Resolved Resolve(std::string_view code);

const std::vector<TextSet>& Sets();
const TextSet& English();

}  // namespace texts
