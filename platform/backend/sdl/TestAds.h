#pragma once
// The simulated ad network's ads in the window: banners at their anchors in their sizes, and a
// full-screen ad over everything with a close control after a short countdown. Every one of
// them says plainly that it is a test ad.
#include <memory>
#include <optional>

#include "platform/ads/SimulatedNetwork.h"
#include "platform/backend/sdl/SystemOverlay.h"

namespace zk {

std::unique_ptr<OverlayLayer> MakeTestAdLayer(ads::SimulatedNetwork& network);

// Where a banner sits on a canvas of `canvas` design units: the phone's width is taken as 360
// density-independent pixels, so that a standard banner spans most of it as on a phone.
struct AdBox {
  Vec2 center, size;
};
AdBox BannerBox(Vec2 canvas, ads::AdSize size, ads::AdPosition position);

}  // namespace zk
