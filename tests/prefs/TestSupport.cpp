/*
 * Gives the preference tests their file and comparison helpers: whole files go in and out as raw
 * bytes, folders are listed in a repeatable order, and entry lists are compared in order.
 * NamesStartingWith filters what FolderNames returns, and SameEntries hands floats to SameBits.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <fstream>
#include <iterator>

namespace zk::test {

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "could not write " << file;
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no set order; without the sort, comparing against a fixed list could
  // fail from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> NamesStartingWith(const std::filesystem::path& folder, const std::string& prefix) {
  std::vector<std::string> names = FolderNames(folder);
  std::erase_if(names, [&](const std::string& n) { return !n.starts_with(prefix); });
  return names;
}

// Unlike ==, this tells 0.0f from -0.0f and finds a NaN equal to one with the same bits.
bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

bool SameEntries(const std::vector<std::pair<std::string, PrefValue>>& a,
                 const std::vector<std::pair<std::string, PrefValue>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The types must match before the values are read: std::get<float> below throws if b holds
    // another type.
    if (a[i].first != b[i].first || a[i].second.index() != b[i].second.index()) return false;
    const auto* fa = std::get_if<float>(&a[i].second);
    if (fa ? !SameBits(*fa, std::get<float>(b[i].second)) : a[i].second != b[i].second) {
      return false;
    }
  }
  return true;
}

}  // namespace zk::test
