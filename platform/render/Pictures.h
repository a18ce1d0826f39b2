#pragma once
// Picture assets as the renderer sees them: decoded once, fitted into boxes, scaled per size.
#include "platform/image/PngFile.h"
#include "platform/render/Pixels.h"
#include "platform/image/Picture.h"
#include "platform/ui/Layout.h"

namespace zk::render {

// The decoded pixels (kept in the picture's cache), or null when the file cannot be read.
const RgbaImage* Decoded(const Picture& picture);
// The largest box of the picture's proportions inside `box`, on the same centre.
Box FitInside(const Box& box, const RgbaImage& image);

}  // namespace zk::render
