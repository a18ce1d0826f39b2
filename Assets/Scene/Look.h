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
inline constexpr zk::Color kMist{236, 232, 248, 255};  // a quiet button on a white panel
inline constexpr zk::Color kGreen{52, 168, 96, 255};
inline constexpr zk::Color kHint{150, 145, 170, 255};
inline constexpr zk::Color kDim{0, 0, 0, 140};
inline constexpr zk::Color kClear{0, 0, 0, 0};

zk::SceneObject& Node(zk::SceneObject& parent, const std::string& name, zk::Vec2 pos, zk::Vec2 size);
zk::SceneObject& FullScreen(zk::SceneObject& parent, const std::string& name);
zk::Text& Label(zk::SceneObject& parent, const std::string& name, const std::string& text, zk::Vec2 pos, zk::Vec2 size,
                float fontSize, zk::Color color = kWhite);
zk::Image& Panel(zk::SceneObject& node, zk::Color color, float radius, bool shadow = false);

// Main: amber, the screen's one action. Outline: white ring on the background. Plain: white
// fill on a coloured panel. Soft: pale fill beside a main button on a white panel.
enum class ButtonStyle { Main, Outline, Plain, Soft, Invisible };

// Type sizes in design units.
inline constexpr float kTitleSize = 100;
inline constexpr float kHeadingSize = 64;
inline constexpr float kBodySize = 44;
inline constexpr float kButtonSize = 48;
inline constexpr float kIconSize = 64;
// A rounded button with a centred label object named `labelName`.
zk::Button& MakeButton(zk::SceneObject& parent, const std::string& name, const std::string& labelName,
                       const std::string& text, zk::Vec2 pos, zk::Vec2 size, ButtonStyle style);

// The scene's own text of a localized slot: the English of the text table.
std::string English(std::string_view slot);

// A symbol as a shape (node "Icon" under `parent`) when it is one the engine draws (pause, play,
// back, close, check); null otherwise.
zk::Image* IconShape(zk::SceneObject& parent, const std::string& glyph, zk::Vec2 pos, float side, zk::Color color);

// A small ringed button in a top corner showing one symbol (label object "Label", or the shape).
zk::Button& IconButton(zk::SceneObject& parent, const std::string& name, const std::string& glyph, zk::Vec2 pos);

// A hidden popup over `canvas`: a dimmed backdrop that swallows touches and a white panel (`panelOut`).
zk::SceneObject& Popup(zk::SceneObject& canvas, const std::string& name, zk::Vec2 panelSize,
                       zk::SceneObject*& panelOut);

}  // namespace scene::look
