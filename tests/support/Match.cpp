/*
 * Wraps std::regex behind Pattern, which compiles once on construction and copies the matched
 * groups out as strings.
 */
#include "tests/support/Match.h"

#include <regex>

namespace zt {

struct Pattern::Compiled {
  std::regex re;
};

namespace {

// A group that took no part becomes an empty string: "(a)(b)?" on "a" gives "a", "a" and "".
std::vector<std::string> Groups(const std::smatch& m) {
  std::vector<std::string> groups;
  groups.reserve(m.size());
  for (const auto& g : m) groups.push_back(g.str());
  return groups;
}

}  // namespace

Pattern::Pattern(const std::string& ecmaScript)
    : compiled_(std::make_unique<const Compiled>(Compiled{std::regex(ecmaScript)})) {}
// Defaulted here, where Compiled is complete, because unique_ptr needs that to delete it.
Pattern::~Pattern() = default;
Pattern::Pattern(Pattern&&) noexcept = default;
Pattern& Pattern::operator=(Pattern&&) noexcept = default;

std::optional<std::vector<std::string>> Pattern::Match(const std::string& text) const {
  std::smatch m;
  if (!std::regex_match(text, m, compiled_->re)) return std::nullopt;
  return Groups(m);
}

std::optional<std::vector<std::string>> Pattern::Search(const std::string& text) const {
  std::smatch m;
  if (!std::regex_search(text, m, compiled_->re)) return std::nullopt;
  return Groups(m);
}

bool FullMatch(const std::string& text, const std::string& pattern) { return Pattern(pattern).Match(text).has_value(); }

}  // namespace zt
