#pragma once
// Pictures of the scene as it stands, drawn off screen by the window's own renderer (software, on
// a plain surface: no display needed) and written as PNG files.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/render/Pixels.h"

namespace zk::render {
class SceneRenderer;
}

namespace zk {

class ScenePngWriter {
 public:
  ScenePngWriter(int width, int height, const std::string& language);
  ~ScenePngWriter();
  ScenePngWriter(const ScenePngWriter&) = delete;
  ScenePngWriter& operator=(const ScenePngWriter&) = delete;

  // Draws the scene now and writes it to `file`; false with the reason in `problem`.
  bool Save(Engine& engine, const std::filesystem::path& file, std::string& problem);

 private:
  render::SurfacePtr surface_;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<render::SceneRenderer> renderer_;
};

}  // namespace zk
