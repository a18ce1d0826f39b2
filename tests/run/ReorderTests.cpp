// How the board is reordered: NextStep's reorder must be uniform (else the newest card would
// sit in telling places), while StartStep's scramble keeps its move-to-first-or-last rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/ui/Image.h"
#include "tests/support/GameFixture.h"

namespace zt::run {
namespace {

using Counts = std::vector<std::vector<double>>;  // [item][position]

// Far upper tail of chi-square with `df` degrees of freedom (Wilson-Hilferty, z = 5): a fair
// shuffle passes with odds of about three in ten million.
double ChiSquareBound(double df) {
  double a = 2.0 / (9.0 * df);
  return df * std::pow(1.0 - a + 5.0 * std::sqrt(a), 3.0);
}

// Pearson's statistic of "every item lands on every position equally often".
double UniformPositionChiSquare(const Counts& counts, int trials) {
  double n = static_cast<double>(counts.size());
  double expected = trials / n;
  double chi = 0;
  for (const auto& row : counts)
    for (double c : row) chi += (c - expected) * (c - expected) / expected;
  return chi;
}

double UniformBound(size_t n) { return ChiSquareBound(static_cast<double>((n - 1) * (n - 1))); }

// Runs `shuffle` on 0..n-1 `trials` times and counts where each item ends.
Counts CountPositions(size_t n, int trials, const std::function<void(std::vector<int>&)>& shuffle) {
  Counts counts(n, std::vector<double>(n, 0));
  for (int t = 0; t < trials; ++t) {
    std::vector<int> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<int>(i);
    shuffle(v);
    for (size_t pos = 0; pos < n; ++pos) counts[static_cast<size_t>(v[pos])][pos] += 1;
  }
  return counts;
}

// The StartStep rule: each item from position 1 on moves to the front or the back.
void MoveToFirstOrLast(std::vector<int>& v, const std::function<bool()>& coin) {
  for (size_t p = 1; p < v.size(); ++p) {
    int item = v[p];
    v.erase(v.begin() + static_cast<long>(p));
    if (coin())
      v.insert(v.begin(), item);
    else
      v.push_back(item);
  }
}

constexpr size_t kChildren = 6;  // the quest grid after two steps: template and five cards
constexpr int kTrials = 8000;

TEST(Reorder, StatisticRejectsBiasedShuffles) {
  zk::RandomSource rng(42);
  Counts firstOrLast = CountPositions(
      kChildren, kTrials, [&](std::vector<int>& v) { MoveToFirstOrLast(v, [&] { return rng.Value() > 0.5f; }); });
  EXPECT_GT(UniformPositionChiSquare(firstOrLast, kTrials), UniformBound(kChildren));
  Counts swapWithAny = CountPositions(kChildren, kTrials, [&](std::vector<int>& v) {
    for (size_t i = 0; i < v.size(); ++i)
      std::swap(v[i], v[static_cast<size_t>(rng.Range(0, static_cast<int>(v.size())))]);
  });
  EXPECT_GT(UniformPositionChiSquare(swapWithAny, kTrials), UniformBound(kChildren));
}

std::vector<zk::SceneObject*> ChildrenOf(const zk::SceneObject& grid) {
  std::vector<zk::SceneObject*> children;
  for (int i = 0; i < grid.ChildCount(); ++i) children.push_back(grid.Child(i));
  return children;
}

TEST(Reorder, NextStepPlacesEveryCardUniformly) {
  GameOptions options;
  options.seed = 7;
  GameFixture game(options);
  game.Game().StartGame();
  zk::SceneObject& grid = *game.Memory().questsGridObject;
  Counts counts(kChildren, std::vector<double>(kChildren, 0));
  for (int t = 0; t < kTrials; ++t) {
    game.Memory().InitGame();
    game.Frames(1);  // the old board goes at the end of the frame
    game.CallOperation("MemoryController", "NextStep");
    std::vector<zk::SceneObject*> before = ChildrenOf(grid);
    ASSERT_EQ(before.size(), kChildren - 1);
    game.CallOperation("MemoryController", "NextStep");
    std::vector<zk::SceneObject*> after = ChildrenOf(grid);
    ASSERT_EQ(after.size(), kChildren);
    for (size_t pos = 0; pos < after.size(); ++pos) {
      auto it = std::find(before.begin(), before.end(), after[pos]);
      counts[static_cast<size_t>(it - before.begin())][pos] += 1;  // the new card counts as the last
    }
  }
  EXPECT_LT(UniformPositionChiSquare(counts, kTrials), UniformBound(kChildren));
}

// One grid's scramble in InitGame, checked against the rule itself: the old cards are still
// children while it runs (they go at the end of the frame), so every trial's odds are worked out
// from the grid as it was, over all coin sequences.
struct ScrambleTally {
  std::map<std::vector<int>, double> expected, observed;  // by order of template and new cards
  Counts positions;
  int trials = 0;

  // `before`: the grid's children just before InitGame; `after`: just after it; `label`: 0 for the
  // template, k + 1 for the k-th new card, -1 for a card of the old board.
  void Add(const std::vector<zk::SceneObject*>& before, const std::vector<zk::SceneObject*>& after,
           const std::function<int(zk::SceneObject*)>& label, int newCards) {
    std::vector<int> pre;
    for (zk::SceneObject* c : before) pre.push_back(label(c) == 0 ? 0 : -1);
    for (int k = 0; k < newCards; ++k) pre.push_back(k + 1);
    size_t coins = pre.size() - 1;
    for (unsigned pattern = 0; pattern < (1u << coins); ++pattern) {
      std::vector<int> v = pre;
      unsigned bit = 0;
      MoveToFirstOrLast(v, [&] { return ((pattern >> bit++) & 1u) != 0; });
      std::erase(v, -1);
      expected[v] += 1.0 / static_cast<double>(1u << coins);
    }
    std::vector<int> got;
    for (zk::SceneObject* c : after)
      if (int l = label(c); l >= 0) got.push_back(l);
    observed[got] += 1;
    if (positions.empty()) positions.assign(got.size(), std::vector<double>(got.size(), 0));
    for (size_t pos = 0; pos < got.size(); ++pos) positions[static_cast<size_t>(got[pos])][pos] += 1;
    ++trials;
  }

  void Check() const {
    double chi = 0;
    int cells = 0;
    for (const auto& [order, e] : expected) {
      ++cells;
      auto it = observed.find(order);
      double o = it == observed.end() ? 0 : it->second;
      chi += (o - e) * (o - e) / e;
    }
    for (const auto& [order, o] : observed) EXPECT_TRUE(expected.count(order)) << "an order the rule never makes";
    EXPECT_LT(chi, ChiSquareBound(cells - 1)) << "the scramble no longer follows its rule";
    EXPECT_GT(UniformPositionChiSquare(positions, trials), UniformBound(positions.size())) << "no longer biased";
  }
};

TEST(Reorder, StartStepScrambleKeepsItsMoveToFirstOrLastBias) {
  GameOptions options;
  options.seed = 11;
  GameFixture game(options);
  game.Game().StartGame();
  game.Frames(1);
  MemoryController& m = game.Memory();
  auto questLabel = [&](zk::SceneObject* c) {
    if (c == m.questObject.Get()) return 0;
    return c->IsPendingDestroy() ? -1 : std::stoi(c->Name()) + 1;
  };
  auto cardLabel = [&](zk::SceneObject* c) {
    if (c == m.cardObject.Get()) return 0;
    if (c->IsPendingDestroy()) return -1;
    const zk::PictureAsset* shown = c->Find("CardFront/Image")->GetComponent<zk::Image>()->sprite;
    return static_cast<int>(std::find(m.Images->begin(), m.Images->end(), shown) - m.Images->begin()) + 1;
  };
  ScrambleTally quests, cards;
  for (int t = 0; t < 4000; ++t) {
    std::vector<zk::SceneObject*> questsBefore = ChildrenOf(*m.questsGridObject);
    std::vector<zk::SceneObject*> cardsBefore = ChildrenOf(*m.cardsGridObject);
    m.InitGame();
    quests.Add(questsBefore, ChildrenOf(*m.questsGridObject), questLabel, 3);
    cards.Add(cardsBefore, ChildrenOf(*m.cardsGridObject), cardLabel, 2);
    game.Frames(1);
  }
  quests.Check();
  cards.Check();
}

}  // namespace
}  // namespace zt::run
