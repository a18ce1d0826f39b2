#pragma once
// Picture assets as the renderer sees them: decoded when first drawn, fitted into boxes, scaled per size.
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/image/PngFile.h"
#include "platform/render/Pixels.h"
#include "platform/image/Picture.h"
#include "platform/ui/Layout.h"

namespace zk::render {

struct PictureSize {
  int width = 0, height = 0;
};

// The picture's size from its file's header (read once), or nullopt when the file cannot be read.
std::optional<PictureSize> SizeOf(const Picture& picture);
// The decoded pixels, or null when the file cannot be read (said once in the log; not read again).
// A small picture (a card's) stays decoded in the picture's cache, since every new card size scales
// it again; a large one (a title) lives only as long as the caller holds it, while it is scaled.
std::shared_ptr<const RgbaImage> Decoded(const Picture& picture);
// How many picture files this process has decoded: what the renderer's laziness is checked by.
uint64_t DecodeCount();
// The largest box of the picture's proportions inside `box`, on the same centre.
Box FitInside(const Box& box, PictureSize picture);

}  // namespace zk::render
