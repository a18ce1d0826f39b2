#pragma once
#include <optional>

#include "platform/base/Geometry.h"
#include "platform/core/Component.h"
#include "platform/core/Inspect.h"
#include "platform/image/PictureAsset.h"

namespace zk {

// A symbol drawn as a shape in the image's colour, the same in every language's font.
enum class Icon { None, Pause, Play, Back, Close, Check };

// A picture, or with none a flat rounded shape in `color` (optionally a vertical gradient), or
// an icon.
class Image final : public CloneableComponent<Image> {
  ZK_COMPONENT(Image)
 public:
  Image() = default;
  explicit Image(Color c, float radius = 0) : color(c), cornerRadius(radius) {}
  const PictureAsset* sprite = nullptr;
  Color color{255, 255, 255, 255};
  std::optional<Color> gradientBottom;
  float cornerRadius = 0;
  bool shadow = false;
  std::optional<Color> outline;
  Icon icon = Icon::None;
};

template <>
struct Inspector<const PictureAsset*> {
  static void Dump(const PictureAsset* const& p, const std::string& key, StateDump& d) {
    d.Put(key, p ? json::Quote(p->name) : json::Null());
  }
};

template <>
struct Inspector<Ref<Image>> {
  static void Dump(const Ref<Image>& i, const std::string& key, StateDump& d) {
    d.Put(key + ".active", i ? json::Bool(i->Owner().ActiveSelf()) : json::Null());
    d.Put(key + ".sprite", i && i->sprite ? json::Quote(i->sprite->name) : json::Null());
  }
  static SetResult SetProperty(Ref<Image>& i, std::string_view prop, std::string_view value) {
    if (!i) return "the reference is unset";
    Ref<SceneObject> owner(&i->Owner());
    return Inspector<Ref<SceneObject>>::SetProperty(owner, prop, value);
  }
};

}  // namespace zk
