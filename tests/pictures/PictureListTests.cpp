#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "Assets/PictureSet/PictureList.h"

namespace {

using zk::assets::PictureEntries;

// A board needs this many different pictures at its largest size.
constexpr size_t kPicturesNeeded = 119;

bool IsFileStemName(std::string_view name) {
  if (name.empty() || name.front() == '_' || name.back() == '_') return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || c == '_')) return false;
  }
  return name.find("__") == std::string_view::npos;
}

TEST(PictureList, HasEnoughPicturesForTheLargestBoard) { EXPECT_GE(PictureEntries().size(), kPicturesNeeded); }

TEST(PictureList, NamesAreLowerCaseWordsAndUnique) {
  std::set<std::string> seen;
  for (const auto& entry : PictureEntries()) {
    ASSERT_NE(entry.name, nullptr);
    EXPECT_TRUE(IsFileStemName(entry.name)) << "'" << entry.name << "'";
    EXPECT_TRUE(seen.insert(entry.name).second) << "duplicate name " << entry.name;
  }
}

TEST(PictureList, EachPictureUsesADifferentEmoji) {
  std::set<std::string> seen;
  for (const auto& entry : PictureEntries()) {
    ASSERT_NE(entry.codepoints, nullptr);
    const std::string cps = entry.codepoints;
    EXPECT_FALSE(cps.empty()) << entry.name;
    // Only the presentation selector may be dropped; a lone ASCII char would
    // render as a plain letter, not a picture.
    EXPECT_GE(static_cast<unsigned char>(cps.front()), 0x80u) << entry.name;
    const std::string base = cps.substr(0, cps.find("\xEF\xB8\x8F"));
    EXPECT_TRUE(seen.insert(base).second) << entry.name << " repeats another entry's emoji";
  }
}

}  // namespace
