#pragma once
// The palette and the small builders the scene is drawn with.
#include <string>

#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace scene::look {

inline constexpr zk::Color kIndigo{36, 26, 94, 255};
inline constexpr zk::Color kViolet{108, 58, 160, 255};
inline constexpr zk::Color kWhite{255, 255, 255, 255};
inline constexpr zk::Color kInk{40, 36, 60, 255};
inline constexpr zk::Color kAmber{255, 183, 28, 255};
inline constexpr zk::Color kDim{0, 0, 0, 140};
inline constexpr zk::Color kClear{0, 0, 0, 0};

zk::SceneObject& Node(zk::SceneObject& parent, const std::string& name, zk::Vec2 pos, zk::Vec2 size);
zk::SceneObject& FullScreen(zk::SceneObject& parent, const std::string& name);
zk::Text& Label(zk::SceneObject& parent, const std::string& name, const std::string& text, zk::Vec2 pos,
                zk::Vec2 size, float fontSize, zk::Color color = kWhite);
zk::Image& Panel(zk::SceneObject& node, zk::Color color, float radius, bool shadow = false);

enum class ButtonStyle { Main, Outline, Plain, Invisible };
// A rounded button with a centred label object named `labelName`.
zk::Button& MakeButton(zk::SceneObject& parent, const std::string& name, const std::string& labelName,
                       const std::string& text, zk::Vec2 pos, zk::Vec2 size, ButtonStyle style);

}  // namespace scene::look
