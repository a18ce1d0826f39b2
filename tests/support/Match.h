#pragma once
// Regular expressions for tests. <regex> is compiled here once: a single std::regex_match costs
// a test file seconds of compile time.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zt {

// An ECMAScript pattern, compiled once.
class Pattern {
 public:
  explicit Pattern(const std::string& ecmaScript);
  ~Pattern();
  Pattern(Pattern&&) noexcept;
  Pattern& operator=(Pattern&&) noexcept;

  // The groups (0 is the whole text) when all of `text` matches; nothing otherwise.
  std::optional<std::vector<std::string>> Match(const std::string& text) const;
  // The groups of the first part of `text` that matches.
  std::optional<std::vector<std::string>> Search(const std::string& text) const;

 private:
  struct Compiled;
  std::unique_ptr<const Compiled> compiled_;
};

// Whether all of `text` matches `pattern`.
bool FullMatch(const std::string& text, const std::string& pattern);

}  // namespace zt
