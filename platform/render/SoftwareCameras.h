#pragma once
// The off-screen side of the renderer: targets are textures of one software renderer that
// outlives them, so its text and shape caches stay warm from one capture to the next. No
// window or video subsystem is needed, so the window and the headless driver draw the same.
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
  bool Ready(std::string& problem);

  std::shared_ptr<FontSet> fonts_;
  std::string language_;
  SurfacePtr base_;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SceneRenderer> renderer_;
};

}  // namespace zk::render
