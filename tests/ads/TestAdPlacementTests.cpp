// Where the window puts a test banner: at its anchor, centred, its size in density-independent
// pixels scaled so that the canvas is 360 of them wide.
#include <gtest/gtest.h>

#include "platform/backend/sdl/TestAds.h"

namespace {

using zk::ads::AdPosition;
using zk::ads::AdSize;

TEST(TestAdPlacement, BannersSitAtTheirAnchorsInTheirScaledSizes) {
  struct Case {
    zk::Vec2 canvas;
    AdSize size;
    AdPosition position;
    zk::Vec2 center, extent;
  };
  const Case cases[] = {
      {{1080, 1920}, AdSize::Banner(), AdPosition::Top, {540, 75}, {960, 150}},
      {{1080, 1920}, AdSize::Banner(), AdPosition::Bottom, {540, 1845}, {960, 150}},
      {{1080, 1920}, AdSize::MediumRectangle(), AdPosition::Bottom, {540, 1545}, {900, 750}},
      {{720, 1280}, AdSize::MediumRectangle(), AdPosition::Top, {360, 250}, {600, 500}},
  };
  for (const Case& c : cases) {
    zk::AdBox box = zk::BannerBox(c.canvas, c.size, c.position);
    EXPECT_FLOAT_EQ(box.center.x, c.center.x);
    EXPECT_FLOAT_EQ(box.center.y, c.center.y);
    EXPECT_FLOAT_EQ(box.size.x, c.extent.x);
    EXPECT_FLOAT_EQ(box.size.y, c.extent.y);
  }
}

}  // namespace
