#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Inspect.h"
#include "platform/ui/Text.h"

namespace zk {

// A one-line text input. What it holds is shown by its text label; the placeholder shows
// while it is empty. Ill-formed UTF-8 from a broken keyboard becomes U+FFFD.
class TextInput final : public Component {
  ZK_COMPONENT(TextInput)
 public:
  void SetText(std::string_view typed);
  const std::string& GetText() const { return text_; }

  Ref<Text> textComponent;
  Ref<Text> placeholder;
  bool focused = false;

 private:
  void OnEnable() override { Refresh(); }
  void Refresh();
  std::string text_;
};

template <>
struct Inspector<Ref<TextInput>> {
  static void Dump(const Ref<TextInput>& t, const std::string& key, StateDump& d) {
    d.Put(key + ".text", t ? json::Quote(t->GetText()) : json::Null());
  }
  static SetResult SetProperty(Ref<TextInput>& t, std::string_view prop, std::string_view value) {
    if (!t) return "the reference is unset";
    if (prop == "text") {
      t->SetText(value);
      return {};
    }
    Ref<SceneObject> owner(&t->Owner());
    return Inspector<Ref<SceneObject>>::SetProperty(owner, prop, value);
  }
};

}  // namespace zk
