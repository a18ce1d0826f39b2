#pragma once
#include <span>

namespace zk::assets {

// One memorisable picture: a stable name (also the PNG file stem) and the
// emoji it is cut from, as UTF-8.
struct PictureEntry {
  const char* name;
  const char* codepoints;
};

std::span<const PictureEntry> PictureEntries();

}  // namespace zk::assets
