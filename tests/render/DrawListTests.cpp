// Where two frames' draw lists differ is where a kept frame is drawn again: a pixel missed there
// keeps a stale picture on screen, a pixel caught needlessly only costs time.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "platform/render/DrawList.h"

namespace {

using zk::render::DrawOp;

constexpr int kW = 400, kH = 300;

DrawOp Copy(uint64_t id, SDL_Rect dst, bool scaled = false) {
  DrawOp op;
  op.id = id;
  op.dst = dst;
  op.clip = {0, 0, kW, kH};
  op.color = 0xFFFFFFFF;
  op.scaled = scaled;
  return op;
}

bool Covered(const std::vector<SDL_Rect>& damage, const SDL_Rect& area) {
  for (int y = area.y; y < area.y + area.h; ++y)
    for (int x = area.x; x < area.x + area.w; ++x) {
      const SDL_Point p{x, y};
      bool in = false;
      for (const SDL_Rect& r : damage) in = in || SDL_PointInRect(&p, &r);
      if (!in) return false;
    }
  return true;
}

bool Touched(const std::vector<SDL_Rect>& damage, const SDL_Rect& area) {
  for (const SDL_Rect& r : damage)
    if (SDL_HasIntersection(&r, &area)) return true;
  return false;
}

// A row of ten small copies, as a board of pictures draws.
std::vector<DrawOp> Row() {
  std::vector<DrawOp> ops;
  for (int i = 0; i < 10; ++i) ops.push_back(Copy(100 + static_cast<uint64_t>(i), {10 + i * 38, 20, 30, 30}));
  return ops;
}

struct DamageCase {
  const char* name;
  std::function<void(std::vector<DrawOp>& before, std::vector<DrawOp>& now)> make;
  std::vector<SDL_Rect> redrawn;  // must be drawn again, whole
  std::vector<SDL_Rect> kept;     // must be left as it is
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class Damage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(Damage, CoversWhatChangedAndLeavesTheRest) {
  std::vector<DrawOp> before, now;
  GetParam().make(before, now);
  std::vector<SDL_Rect> damage = zk::render::Damage(before, now, kW, kH);
  for (const SDL_Rect& r : GetParam().redrawn)
    EXPECT_TRUE(Covered(damage, r)) << "not redrawn: " << r.x << "," << r.y << " " << r.w << "x" << r.h;
  for (const SDL_Rect& r : GetParam().kept)
    EXPECT_FALSE(Touched(damage, r)) << "redrawn needlessly: " << r.x << "," << r.y << " " << r.w << "x" << r.h;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, Damage,
    ::testing::Values(DamageCase{"Same", [](auto& before, auto& now) { before = now = Row(); }, {}, {{0, 0, kW, kH}}},
                      DamageCase{"Moved",
                                 [](auto& before, auto& now) {
                                   before = now = Row();
                                   now[4].dst.y += 200;
                                 },
                                 {{162, 20, 30, 30}, {162, 220, 30, 30}},
                                 {{10, 20, 30, 30}, {352, 20, 30, 30}}},
                      // One more in the middle: those after it are the same ops a place further on.
                      DamageCase{"Inserted",
                                 [](auto& before, auto& now) {
                                   before = now = Row();
                                   now.insert(now.begin() + 5, Copy(7, {200, 120, 40, 40}));
                                 },
                                 {{200, 120, 40, 40}},
                                 {{10, 20, 30, 30}, {314, 20, 30, 30}, {352, 20, 30, 30}}},
                      DamageCase{"Gone",
                                 [](auto& before, auto& now) {
                                   before = now = Row();
                                   now.erase(now.begin() + 2);
                                 },
                                 {{86, 20, 30, 30}},
                                 {{48, 20, 30, 30}, {124, 20, 30, 30}}},
                      // The same two ops the other way round: where they overlap the other one is on top.
                      DamageCase{"Restacked",
                                 [](auto& before, auto& now) {
                                   before = {Copy(1, {50, 50, 100, 100}), Copy(2, {100, 100, 100, 100})};
                                   now = {before[1], before[0]};
                                 },
                                 {{100, 100, 50, 50}},
                                 {}},
                      // A scaled copy cut by a clip may sample differently: touched at all, it is drawn whole.
                      DamageCase{"UnderAScaledCopy",
                                 [](auto& before, auto& now) {
                                   before = {Copy(1, {0, 0, 300, 200}, true), Copy(2, {20, 20, 10, 10})};
                                   now = {before[0], Copy(3, {20, 20, 10, 10})};
                                 },
                                 {{0, 0, 300, 200}},
                                 {{310, 0, 90, 300}}}),
    [](const ::testing::TestParamInfo<DamageCase>& p) { return p.param.name; });

// A gradient's bands are kept for the next frame: a gradient that differs in anything at all from
// one drawn before gets its own bands, those a fresh list would make.
TEST(DrawListGradient, IsTheBandsAFreshListMakes) {
  struct Gradient {
    SDL_Rect at, clip;
    zk::Color top, bottom;
    int from, to;
  };
  const Gradient drawn{{0, 10, 300, 200}, {0, 0, kW, kH}, {20, 40, 90, 255}, {200, 100, 40, 255}, 0, 200};
  std::vector<std::pair<const char*, Gradient>> cases;
  auto with = [&](const char* what, auto change) {
    Gradient g = drawn;
    change(g);
    cases.emplace_back(what, g);
  };
  with("the same", [](Gradient&) {});
  with("moved", [](Gradient& g) { g.at.x += 3; });
  with("moved down", [](Gradient& g) { g.at.y += 3; });
  with("wider", [](Gradient& g) { g.at.w += 5; });
  with("taller", [](Gradient& g) { g.at.h += 50; });
  with("clipped", [](Gradient& g) { g.clip.h = 100; });
  with("another top", [](Gradient& g) { g.top.g = 41; });
  with("another bottom", [](Gradient& g) { g.bottom.b = 41; });
  with("from further down", [](Gradient& g) { g.from = 7; });
  with("to higher up", [](Gradient& g) { g.to = 150; });
  auto draw = [](zk::render::DrawList& list, const Gradient& g) {
    list.Clear({0, 0, kW, kH});
    list.SetClip(g.clip);
    list.FillGradient(g.at, g.top, g.bottom, g.from, g.to);
    return list.Ops();
  };
  for (const auto& [what, g] : cases) {
    zk::render::DrawList kept, fresh;
    draw(kept, drawn);
    EXPECT_EQ(draw(kept, g), draw(fresh, g)) << what;
    EXPECT_EQ(draw(kept, drawn), draw(fresh, drawn)) << what << ", then the first again";
  }
}

}  // namespace
