// The scramble of a freshly dealt board. Each child from position 1 on is moved to the first or
// the last place with equal chance, walking the positions in turn. That is not a shuffle: a card
// moved last pulls its right neighbour into the position just walked, which is then skipped. Of
// the six orders of the quest cards 0,1,2 (template first) only three can come out:
//   0 2 1 with 1/4,   1 0 2 with 3/8,   2 1 0 with 3/8.
// The memorise pair stays fair: either order with 1/2.
#include <map>
#include <string>
#include <vector>

#include "tests/flow/FlowSupport.h"

namespace {

using Strings = std::vector<std::string>;
using Distribution = std::map<Strings, double>;

// The documented rule, over every sequence of coin flips (all equally likely).
Distribution RuleDistribution(const Strings& children) {
  Distribution d;
  const size_t flips = children.size() - 1;
  for (unsigned mask = 0; mask < (1u << flips); ++mask) {
    Strings c = children;
    for (size_t p = 1; p < c.size(); ++p) {
      std::string moved = c[p];
      c.erase(c.begin() + static_cast<long>(p));
      if (mask & (1u << (p - 1)))
        c.insert(c.begin(), moved);
      else
        c.push_back(moved);
    }
    std::erase(c, children[0]);  // the template is left out of the dump
    d[c] += 1.0 / (1u << flips);
  }
  return d;
}

TEST(Scramble, TheRuleItselfFavoursThreeOrdersOfTheQuestCards) {
  Distribution d = RuleDistribution({"template", "0", "1", "2"});
  EXPECT_EQ(d, (Distribution{{{"0", "2", "1"}, 0.25}, {{"1", "0", "2"}, 0.375}, {{"2", "1", "0"}, 0.375}}));
  Distribution pair = RuleDistribution({"template", "a", "b"});
  EXPECT_EQ(pair, (Distribution{{{"a", "b"}, 0.5}, {{"b", "a"}, 0.5}}));
}

TEST(Scramble, FreshBoardsFollowTheRuleAndNotAUniformShuffle) {
  const int perSeed = 100;
  const std::vector<unsigned long long> seeds = {1, 2, 3, 4, 5, 6, 7, 8};
  // A reload gives a new scene, so each deal lands on an empty grid, with new draws.
  const std::string script = ft::Repeat(
      "reload-scene\ncall MemoryController.InitGame\ndump MemoryController.quest\ndump MemoryController.memorise\n",
      perSeed);
  std::map<Strings, int> questCounts;
  int firstPictureFirst = 0;
  int total = 0;
  for (unsigned long long seed : seeds) {
    zt::RunResult r = zt::RunScript(script, ft::Seeded(seed));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 2u * perSeed);
    for (size_t i = 0; i < dumps.size(); i += 2) {
      ++questCounts[ft::Names(dumps[i], "MemoryController.quest")];
      Strings dealt = ft::Names(dumps[i], "MemoryController.questPictures");  // Images[0..2]
      Strings memorise = ft::Names(dumps[i + 1], "MemoryController.memorise");
      ASSERT_EQ(memorise.size(), 2u);
      ASSERT_EQ(dealt.size(), 3u);
      firstPictureFirst += memorise[0] == dealt[0];
      ++total;
    }
  }
  ASSERT_EQ(total, perSeed * static_cast<int>(seeds.size()));

  const Distribution expected = RuleDistribution({"template", "0", "1", "2"});
  const Strings all[] = {{"0", "1", "2"}, {"0", "2", "1"}, {"1", "0", "2"},
                         {"1", "2", "0"}, {"2", "0", "1"}, {"2", "1", "0"}};
  double distanceFromUniform = 0;
  for (const Strings& order : all) {
    SCOPED_TRACE(testing::PrintToString(order));
    double observed = questCounts.count(order) ? questCounts[order] / static_cast<double>(total) : 0;
    double p = expected.count(order) ? expected.at(order) : 0;
    if (p == 0)
      EXPECT_EQ(observed, 0) << "an order the rule cannot make came out";
    else
      EXPECT_NEAR(observed, p, 0.06);
    distanceFromUniform += std::abs(observed - 1.0 / 6) / 2;
  }
  EXPECT_EQ(questCounts.size(), 3u) << testing::PrintToString(questCounts);
  // A uniform shuffle would be near 0; the rule sits at 1/2.
  EXPECT_GT(distanceFromUniform, 0.4);
  EXPECT_NEAR(firstPictureFirst / static_cast<double>(total), 0.5, 0.06);
}

}  // namespace
