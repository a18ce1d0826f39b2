/*
 * Runs the program's own entry point in the test's process and takes its output apart. RunScript
 * builds the argument list and passes it to RunArgs, which captures both streams; the RunResult
 * methods then split the text again at each call, by line, by tag or as parsed JSON.
 */
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include "app/Run.h"

namespace zt {

std::vector<std::string> RunResult::Lines() const {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> RunResult::Tagged(char tag) const {
  std::vector<std::string> lines;
  for (auto& l : Lines())
    if (l.size() >= 2 && l[0] == tag && l[1] == ' ') lines.push_back(l.substr(2));
  return lines;
}

std::vector<nlohmann::json> RunResult::Dumps() const {
  std::vector<nlohmann::json> dumps;
  for (auto& j : Tagged('J')) dumps.push_back(nlohmann::json::parse(j));
  return dumps;
}

nlohmann::json RunResult::LastDump() const {
  auto dumps = Dumps();
  // Fails the test without stopping it, so an empty object is returned for the caller to go on
  // with.
  EXPECT_FALSE(dumps.empty()) << "no dump in:\n" << out << err;
  return dumps.empty() ? nlohmann::json::object() : dumps.back();
}

bool RunResult::HasLine(const std::string& line) const { return Count(line) > 0; }

size_t RunResult::Count(const std::string& line) const {
  size_t n = 0;
  for (auto& l : Lines()) n += l == line;
  return n;
}

RunResult RunArgs(const std::vector<std::string>& args, const std::string& input) {
  RunResult r;
  char* buf = nullptr;
  size_t len = 0;
  std::FILE* out = open_memstream(&buf, &len);
  std::ostringstream err;
  std::istringstream in(input);
  r.exitCode = app::Run(args, "", out, err, in);
  // The memory stream's buffer and length are final only after the close, and the buffer is then
  // ours to free.
  std::fclose(out);
  r.out.assign(buf, len);
  std::free(buf);
  r.err = err.str();
  return r;
}

RunResult RunScript(const std::string& script, const RunOptions& options) {
  // Set only when the caller gave no home; that folder is removed on return, so a test that looks
  // at files afterwards must pass its own.
  std::unique_ptr<TempHome> own;
  const TempHome* home = options.home;
  if (!home) {
    own = std::make_unique<TempHome>();
    home = own.get();
  }
  std::vector<std::string> args = {"--headless", "--seed", std::to_string(options.seed), "--home",
                                   home->Path().string()};
  args.insert(args.end(), options.args.begin(), options.args.end());
  args.insert(args.end(), {"--script", "-"});
  return RunArgs(args, script);
}

}  // namespace zt
