#pragma once
#include <filesystem>
#include <string>

#include "platform/core/Scene.h"

namespace scene {

// The canvas every screen is laid out on, in design units.
inline constexpr zk::Vec2 kCanvasSize{1080, 1920};

struct SceneConfig {
  std::filesystem::path pictureDir;  // the generated picture PNGs
  std::string packageId;             // the app's id in the store link
};

// Registers every component class of the game with the registry (before any launch option is read).
void RegisterComponents();

// Builds the one scene: screens, popups, card templates, every component's scene values and the
// operation each button is bound to. Components are woken by the engine afterwards.
void BuildMainScene(zk::Scene& scene, const SceneConfig& config);

// The scene's order of starting, by class name; --start-order may change it.
const std::vector<std::string>& DefaultStartOrder();
// The classes named first, in their order; the others of the scene's order after them, in that order.
std::vector<std::string> StartOrder(const std::vector<std::string>& named);

// Where the picture PNGs are: beside the binary, in the build tree, or installed.
std::filesystem::path FindPictureDir(const std::filesystem::path& executable);

}  // namespace scene
