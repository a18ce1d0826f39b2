#include "platform/render/SoftwareCameras.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace zk::render {
namespace {

// A Bgrx picture is the target's own ARGB8888 bytes on this byte order: read with a plain copy.
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN);
Uint32 Format(PixelLayout layout) {
  return layout == PixelLayout::Bgrx ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB24;
}

}  // namespace

// The renderer's own surface (no texture) or a texture of it. On the surface SDL draws with no
// target to switch to and the blitter blends by hand.
class SoftwareCameras::Target final : public RenderTarget {
 public:
  Target(SoftwareCameras& owner, TexturePtr texture, int w, int h, int depth)
      : RenderTarget(w, h, depth), owner_(owner), texture_(std::move(texture)) {
    ++owner_.live_;
  }
  ~Target() override {
    --owner_.live_;
    if (!texture_) owner_.lent_ = false;
  }

  SDL_Texture* Texture() const { return texture_.get(); }
  SoftwareCameras& Owner() const { return owner_; }

  // The renderer's own surface holds them as a Bgrx picture's rows.
  std::optional<PixelView> PixelsInPlace(const RectInt& r) override {
    if (texture_ || r.x < 0 || r.y < 0 || r.width <= 0 || r.height <= 0 || r.x + r.width > width ||
        r.y + r.height > height)
      return std::nullopt;
    SDL_Surface* s = owner_.base_.get();
    if (SDL_RenderFlush(owner_.sdl_) != 0 || s->format->format != SDL_PIXELFORMAT_ARGB8888) return std::nullopt;
    const int top = height - (r.y + r.height);
    const auto pitch = static_cast<size_t>(s->pitch);
    return PixelView{
        static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(top) * pitch + static_cast<size_t>(r.x) * 4,
        r.width, r.height, pitch, PixelLayout::Bgrx};
  }

  bool ReadPixels(const RectInt& r, RgbImage& into, int dstX, int dstY, std::string& problem) override {
    if (!into.Valid()) {
      problem = "the picture has no pixels";
      return false;
    }
    // What lies inside the target and, once moved to (dstX, dstY), inside the picture too.
    int x0 = std::max({r.x, 0, r.x - dstX}), x1 = std::min({r.x + r.width, width, r.x - dstX + into.width});
    int y0 = std::max({r.y, 0, r.y - dstY}), y1 = std::min({r.y + r.height, height, r.y - dstY + into.height});
    if (x0 >= x1 || y0 >= y1) return true;
    int destX = x0 - r.x + dstX, destBottom = y0 - r.y + dstY;
    int destTop = into.height - (destBottom + (y1 - y0));
    SDL_Rect src{x0, height - y1, x1 - x0, y1 - y0};
    if (SDL_SetRenderTarget(owner_.sdl_, texture_.get()) != 0 ||
        SDL_RenderReadPixels(owner_.sdl_, &src, Format(into.layout),
                             into.Row(destTop) + static_cast<size_t>(destX) * RgbImage::BytesPerPixel(into.layout),
                             static_cast<int>(into.RowBytes())) != 0) {
      problem = std::string("cannot read the render target: ") + SDL_GetError();
      return false;
    }
    return true;
  }

 private:
  SoftwareCameras& owner_;
  TexturePtr texture_;
};

SoftwareCameras::SoftwareCameras(std::shared_ptr<FontSet> fonts, std::string language)
    : fonts_(std::move(fonts)), language_(std::move(language)) {}

SoftwareCameras::~SoftwareCameras() { Drop(); }

void SoftwareCameras::Drop() {
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(std::exchange(sdl_, nullptr));
  base_.reset();
}

bool SoftwareCameras::Ready(int width, int height, std::string& problem) {
  // A capture is the size of the last one but after a resize: the surface stays for the next.
  if (renderer_ && (live_ > 0 || (base_->w == width && base_->h == height))) return true;
  Drop();
  base_ = NewSurface(width, height);
  sdl_ = base_ ? SDL_CreateSoftwareRenderer(base_.get()) : nullptr;
  if (!sdl_) {
    problem = std::string("no software renderer: ") + SDL_GetError();
    base_.reset();
    return false;
  }
  if (!fonts_) {
    fonts_ = std::make_shared<FontSet>();
    fonts_->SetLanguage(language_);
  }
  renderer_ = std::make_unique<SceneRenderer>(sdl_, fonts_);
  renderer_->DrawsOn(base_.get());
  return true;
}

std::unique_ptr<RenderTarget> SoftwareCameras::CreateTarget(int width, int height, int depthBits,
                                                            std::string& problem) {
  if (!Ready(width, height, problem)) return nullptr;
  // The software renderer has no depth buffer and needs none: the UI is drawn in tree order.
  if (!lent_ && base_->w == width && base_->h == height) {
    lent_ = true;
    return std::make_unique<Target>(*this, nullptr, width, height, depthBits);
  }
  TexturePtr t(SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
  if (!t) {
    problem = std::string("cannot make a render target: ") + SDL_GetError();
    return nullptr;
  }
  return std::make_unique<Target>(*this, std::move(t), width, height, depthBits);
}

bool SoftwareCameras::Render(const Camera*, RenderTarget& target, std::string& problem) {
  auto* t = dynamic_cast<Target*>(&target);
  if (!t || &t->Owner() != this) {
    problem = "the render target belongs to another renderer";
    return false;
  }
  if (SDL_SetRenderTarget(sdl_, t->Texture()) != 0) {
    problem = std::string("cannot draw into the render target: ") + SDL_GetError();
    return false;
  }
  Engine& engine = Engine::Current();
  DrawState state = drawState ? drawState() : DrawState{};
  state.time = engine.Time().time;
  renderer_->Record(engine.GetScene(), state);
  if (const std::optional<RectInt>& read = target.WillRead()) {
    // In the output's rows, counted from the top.
    SDL_Rect part{read->x, target.height - (read->y + read->height), read->width, read->height};
    renderer_->DrawRecorded(&part);
  } else {
    renderer_->DrawRecorded();
  }
  return true;
}

}  // namespace zk::render
