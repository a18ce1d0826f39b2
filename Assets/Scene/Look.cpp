/*
 * Small builders that rest on one another: Node places a child, Label and Panel put a Text or an
 * Image on an object, and MakeButton, IconButton and Popup combine these into whole controls. Most
 * return a reference to what they added, so the caller can restyle it or bind actions afterwards.
 */
#include "Assets/Scene/Look.h"

#include "Assets/Scripts/TextTable.h"

using namespace zk;

namespace scene::look {

SceneObject& Node(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
  SceneObject& n = parent.AddChild(name);
  n.position = pos;
  n.size = size;
  return n;
}

SceneObject& FullScreen(SceneObject& parent, const std::string& name) {
  SceneObject& n = parent.AddChild(name);
  n.fillParent = true;
  return n;
}

Text& Label(SceneObject& parent, const std::string& name, const std::string& text, Vec2 pos, Vec2 size, float fontSize,
            Color color) {
  return Node(parent, name, pos, size).AddComponent<Text>(text, fontSize, color);
}

Image& Panel(SceneObject& node, Color color, float radius, bool shadow) {
  Image& img = node.AddComponent<Image>(color, radius);
  img.shadow = shadow;
  return img;
}

Button& MakeButton(SceneObject& parent, const std::string& name, const std::string& labelName, const std::string& text,
                   Vec2 pos, Vec2 size, ButtonStyle style) {
  SceneObject& n = Node(parent, name, pos, size);
  Color fill = style == ButtonStyle::Main    ? kAmber
               : style == ButtonStyle::Plain ? kWhite
               : style == ButtonStyle::Soft  ? kMist
                                             : kClear;
  // Half the height as radius makes the ends full semicircles: a button 120 high gets 60.
  Image& bg = Panel(n, fill, style == ButtonStyle::Invisible ? 0 : size.y / 2);
  if (style == ButtonStyle::Outline) bg.outline = kWhite;
  // A named label is created even with empty text, so it can still be found by that name. With
  // both empty there is no label at all, and a lookup of "Label" finds nothing.
  if (!text.empty() || !labelName.empty()) {
    Color ink = style == ButtonStyle::Outline ? kWhite : kInk;
    Label(n, labelName.empty() ? "Label" : labelName, text, {0, 0}, size, kButtonSize, ink).bold = true;
  }
  return n.AddComponent<Button>();
}

// The whole string must match; a globe or a gift, for example, gives None and stays text.
Icon IconFor(const std::string& glyph) {
  if (glyph == "\u2016") return Icon::Pause;
  if (glyph == "\u25B6") return Icon::Play;
  if (glyph == "\u2190") return Icon::Back;
  if (glyph == "\u00D7") return Icon::Close;
  if (glyph == "\u2713") return Icon::Check;
  return Icon::None;
}

Image* IconShape(SceneObject& parent, const std::string& glyph, Vec2 pos, float side, Color color) {
  Icon icon = IconFor(glyph);
  // Leaves before Node is called, so an unknown symbol adds no empty "Icon" object.
  if (icon == Icon::None) return nullptr;
  Image& image = Node(parent, "Icon", pos, {side, side}).AddComponent<Image>();
  image.icon = icon;
  image.color = color;
  return &image;
}

// `glyph` must not be empty: MakeButton would then create no "Label", which is dereferenced here.
Button& IconButton(SceneObject& parent, const std::string& name, const std::string& glyph, Vec2 pos) {
  Button& b = MakeButton(parent, name, "", glyph, pos, {140, 120}, ButtonStyle::Outline);
  Text& label = *b.Owner().Find("Label")->GetComponent<Text>();
  label.fontSize = kIconSize;
  // A symbol is drawn as a shape: in some fonts its glyph is a hairline or missing.
  if (IconShape(b.Owner(), glyph, {0, 0}, 100, label.color)) label.text.clear();
  return b;
}

SceneObject& Popup(SceneObject& canvas, const std::string& name, Vec2 panelSize, SceneObject*& panelOut) {
  SceneObject& popup = FullScreen(canvas, name);
  Panel(popup, kDim, 0);
  popup.AddComponent<Button>();  // swallows touches meant for the screen below
  SceneObject& panel = Node(popup, "Panel", {0, 0}, panelSize);
  Panel(panel, kWhite, 40, true);
  // Hidden from the start, while the caller still fills the panel through `panelOut`.
  popup.SetActive(false);
  panelOut = &panel;
  return popup;
}

// An unknown slot gives an empty string, not an error.
std::string English(std::string_view slot) {
  const std::string_view* text = texts::English().Find(slot);
  return text ? std::string(*text) : std::string();
}

}  // namespace scene::look
