#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "platform/base/Geometry.h"
#include "platform/core/Component.h"
#include "platform/core/Inspect.h"

namespace zk {

enum class TextAlign { Left, Center, Right };

// The game's words for a text of its own that no label slot holds (a system sheet's buttons, a
// notice), in the language the game shows; the game sets the lookup. Unset: the words as given.
inline std::function<std::string(std::string_view)>& OwnWordsLookup() {
  static std::function<std::string(std::string_view)> lookup;
  return lookup;
}
inline std::string OwnWords(std::string_view english) {
  const auto& lookup = OwnWordsLookup();
  return lookup ? lookup(english) : std::string(english);
}

// A text label. It shows its text as plain characters: nothing in it is read as markup.
class Text final : public CloneableComponent<Text> {
  ZK_COMPONENT(Text)
 public:
  Text() = default;
  explicit Text(std::string initial, float size = 44, Color c = {255, 255, 255, 255})
      : text(std::move(initial)), fontSize(size), color(c) {}
  std::string text;
  float fontSize = 44;
  Color color{255, 255, 255, 255};
  TextAlign align = TextAlign::Center;
  bool bold = false;
  // The language the text is written in, by its English name ("Japanese", "ChineseTraditional");
  // empty: the device's. It picks the forms of Han characters, which the languages share.
  std::string language;
  // A label shows what its box holds: at most this many lines (0: as many as its height holds),
  // the last ending in "…" when the text goes on. Eliding the middle, a long text keeps its start
  // and its end instead (a path keeps its folder and its file name). The text itself is untouched.
  int maxLines = 0;
  bool elideMiddle = false;
};

template <>
struct Inspector<Ref<Text>> {
  static void Dump(const Ref<Text>& t, const std::string& key, StateDump& d) {
    d.Put(key + ".text", t ? json::Quote(t->text) : json::Null());
    d.Put(key + ".active", t ? json::Bool(t->Owner().ActiveSelf()) : json::Null());
  }
  static SetResult SetProperty(Ref<Text>& t, std::string_view prop, std::string_view value) {
    if (!t) return "the reference is unset";
    if (prop == "text") {
      t->text = std::string(value);
      return {};
    }
    Ref<SceneObject> owner(&t->Owner());
    return Inspector<Ref<SceneObject>>::SetProperty(owner, prop, value);
  }
};

}  // namespace zk
