// Which folder may include which: the engine knows no game, the renderer is the backends' own,
// and no two engine folders lean on each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/support/BuildPaths.h"
#include "tests/support/Match.h"

namespace {

namespace fs = std::filesystem;
using Graph = std::map<std::string, std::set<std::string>>;

// Reads the quoted include lines of the source tree, reduces file and target to folder names, and
// checks the links between folders against the layering rules. IncludesUnder collects the pairs,
// FolderGraph turns them into edges, and FindCircle walks those edges depth first. One test tries
// the circle finder on small hand-made graphs; the others read the real tree. Files are stored
// relative to this root and targets as written, so FolderOf can compare the two.
const fs::path kRoot = zt::BesideTest(ZORVIK_SOURCE_DIR);

// "platform/ui/Image.h" -> "platform/ui"; the two backends count as folders of their own.
std::string FolderOf(const std::string& path) {
  std::vector<std::string> parts;
  for (const auto& p : fs::path(path)) parts.push_back(p.string());
  // Two parts or fewer give the first one: "app/Main.cpp" gives "app", and a bare "Image.h" stands
  // as a folder of its own name.
  if (parts.size() < 3) return parts.empty() ? path : parts[0];
  // Needs a fourth part, so a file lying directly in platform/backend still counts as
  // "platform/backend".
  if (parts[0] == "platform" && parts[1] == "backend" && parts.size() > 3) return "platform/backend/" + parts[2];
  return parts[0] + "/" + parts[1];
}

struct Include {
  std::string file;  // relative to the source root
  std::string target;
};

std::vector<Include> IncludesUnder(const std::string& top) {
  // Takes quoted includes only; angle brackets do not match, and neither does a line that starts
  // with a comment sign.
  static const zt::Pattern kLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Include> out;
  // A missing folder throws here, so a wrong root fails the test and does not pass as an empty
  // list.
  for (const auto& e : fs::recursive_directory_iterator(kRoot / top)) {
    std::string ext = e.path().extension().string();
    if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(e.path());
    std::string line;
    while (std::getline(in, line))
      if (const auto m = kLine.Search(line)) out.push_back({fs::relative(e.path(), kRoot).string(), m->at(1)});
  }
  return out;
}

Graph FolderGraph(const std::vector<Include>& includes) {
  Graph g;
  for (const Include& i : includes) {
    std::string from = FolderOf(i.file), to = FolderOf(i.target);
    // An edge from a folder to itself would be reported as the circle "a -> a".
    if (from != to) g[from].insert(to);
  }
  return g;
}

// One circle as "a -> b -> a", or empty when there is none.
std::string FindCircle(const Graph& g) {
  std::map<std::string, int> mark;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::string found;
  // The lambda is handed itself to recurse, and the written return type lets that inner call
  // compile.
  auto visit = [&](auto& self, const std::string& n) -> void {
    mark[n] = 1;
    path.push_back(n);
    if (auto it = g.find(n); it != g.end())
      for (const std::string& m : it->second) {
        if (!found.empty()) break;
        if (mark[m] == 1) {
          // Starts at the first visit of m, so the way in is left out: with x, a, b on the path
          // and a met again, this gives "a -> b -> a".
          for (auto p = std::find(path.begin(), path.end(), m); p != path.end(); ++p) found += *p + " -> ";
          found += m;
        } else if (mark[m] == 0) {
          self(self, m);
        }
      }
    path.pop_back();
    // A done node met again is no circle: in a -> b -> c with a -> c, c is merely reached twice.
    mark[n] = 2;
  };
  for (const auto& [n, edges] : g)
    if (found.empty() && mark[n] == 0) visit(visit, n);
  return found;
}

TEST(IncludeGraph, CircleFinderSeesCirclesAndOnlyThem) {
  struct Case {
    Graph graph;
    bool circle;
  };
  const Case cases[] = {
      {{{"a", {"b"}}, {"b", {"c"}}}, false},
      {{{"a", {"b", "c"}}, {"b", {"c"}}}, false},
      {{{"a", {"b"}}, {"b", {"a"}}}, true},
      {{{"a", {"b"}}, {"b", {"c"}}, {"c", {"a"}}}, true},
      {{{"x", {"a"}}, {"a", {"b"}}, {"b", {"a"}}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(!FindCircle(c.graph).empty(), c.circle) << FindCircle(c.graph);
}

TEST(IncludeGraph, NoCircleBetweenEngineFolders) {
  Graph g = FolderGraph(IncludesUnder("platform"));
  // An empty graph has no circle, so without this the test would pass having read nothing.
  ASSERT_FALSE(g.empty()) << "no includes read under " << kRoot;
  EXPECT_EQ(FindCircle(g), "");
}

TEST(IncludeGraph, OnlyBackendsReachTheRendererAndTheEngineNeverTheGame) {
  std::vector<Include> all;
  for (const char* top : {"platform", "Assets", "app"}) {
    std::vector<Include> part = IncludesUnder(top);
    all.insert(all.end(), part.begin(), part.end());
  }
  // The renderer is listed too, because this test goes through the raw includes, where links
  // inside one folder are still present.
  const std::set<std::string> mayRender = {"platform/render", "platform/backend/sdl", "platform/backend/headless",
                                           "platform/backend/web"};
  for (const Include& i : all) {
    std::string from = FolderOf(i.file), to = FolderOf(i.target);
    if (to == "platform/render") {
      EXPECT_TRUE(mayRender.count(from)) << i.file << " includes " << i.target;
    }
    if (from.starts_with("platform")) {
      EXPECT_TRUE(to.starts_with("platform")) << i.file << " includes the game's " << i.target;
    }
    if (from.starts_with("Assets")) {
      EXPECT_FALSE(to.starts_with("platform/backend")) << i.file << " includes " << i.target;
    }
  }
}

}  // namespace
