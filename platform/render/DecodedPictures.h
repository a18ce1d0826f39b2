#pragma once
// Picture assets as the renderer sees them: decoded when first drawn, fitted into boxes, scaled per size.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/image/PictureAsset.h"
#include "platform/image/PngFile.h"
#include "platform/render/Pixels.h"
#include "platform/ui/Layout.h"

namespace zk {
class SceneObject;
}

namespace zk::render {

struct PictureSize {
  int width = 0, height = 0;
};

// The picture's size from its file's header (read once), or nullopt when the file cannot be read.
std::optional<PictureSize> SizeOf(const PictureAsset& picture);
// The decoded pixels, or null when the file cannot be read (said once in the log; not read again).
// A small picture (a flat group's) stays decoded in the picture's cache, since every new size scales
// it again; a large one (a title) lives only as long as the caller holds it, while it is scaled.
std::shared_ptr<const RgbaImage> Decoded(const PictureAsset& picture);
// The picture scaled to w x h, or null when its file cannot be read.
SurfacePtr Scaled(const PictureAsset& picture, int w, int h);
// The decoded pixels when something holds them already, or null: never decodes.
std::shared_ptr<const RgbaImage> Kept(const PictureAsset& picture);
// Whether drawing `node`, which fills the canvas, paints all of it opaque at some point (a
// splash): what was drawn before it cannot show.
bool CoversCanvas(const SceneObject& node);
// The first of the root's children that can show: the last one that covers the canvas, or 0.
// `zoomed` (a child the camera shows enlarged) covers nothing.
int FirstUncovered(const SceneObject& root, const SceneObject* zoomed = nullptr);
// Decodes the pictures the shown nodes under `root` draw (not those a cover hides), on whatever thread holds the scene,
// so that the first frame to draw them finds them decoded (a large one is then let go as Decoded's are). The scene's
// window size is not needed: only scaling needs it.
void DecodeAhead(const SceneObject& root);
void DecodeAhead(const PictureAsset& picture);
// Lets go of pictures decoded ahead that no frame has drawn (a screen that changed before it showed).
void ForgetDecodedAhead();
// How many picture files this process has decoded: what the renderer's laziness is checked by.
uint64_t DecodeCount();
// The largest box of the picture's proportions inside `box`, on the same centre.
Box FitInside(const Box& box, PictureSize picture);
// The name the texture cache knows the picture by, scaled to w x h.
std::string ScaledPictureKey(const PictureAsset& picture, int w, int h);

}  // namespace zk::render
