#pragma once
// The off-screen side of the renderer: one software renderer outlives the targets, so its text
// and shape caches stay warm from one capture to the next. It draws on a surface of its own the
// size of the last target, which the next target of that size is: no pixels to allocate, and
// blends done by hand there. No window or video subsystem is needed, so the window and the
// headless driver draw the same.
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/camera/Offscreen.h"
#include "platform/render/SceneRenderer.h"

namespace zk::render {

class SoftwareCameras final : public CameraRenderer {
 public:
  // `fonts` null: opened on the first render, for `language` (the device language's name).
  explicit SoftwareCameras(std::shared_ptr<FontSet> fonts = nullptr, std::string language = {});
  ~SoftwareCameras() override;

  std::unique_ptr<RenderTarget> CreateTarget(int width, int height, int depthBits, std::string& problem) override;
  bool Render(const Camera* camera, RenderTarget& target, std::string& problem) override;

  // What the host knows of the frame (the pressed button, ...); time is filled in here.
  std::function<DrawState()> drawState;

 private:
  class Target;
  bool Ready(int width, int height, std::string& problem);
  void Drop();

  std::shared_ptr<FontSet> fonts_;
  std::string language_;
  SurfacePtr base_;  // what the renderer draws on: a target's pixels when it is lent
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SceneRenderer> renderer_;
  int live_ = 0;       // targets not yet destroyed: the renderer stays while they are
  bool lent_ = false;  // whether a target is the renderer's surface
};

}  // namespace zk::render
