#pragma once
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Inspect.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"

namespace zk {

// A one-line text input. What it holds is shown by its text label; the placeholder shows
// while it is empty. Ill-formed UTF-8 from a broken keyboard becomes U+FFFD.
//
// It edits as inputs do: a caret that moves by whole characters as the reader sees them
// (a letter with its accents, an emoji with its skin tone), everything selected at once, and the
// text an input method is composing shown at the caret until it is committed.
class TextInput final : public Component {
  ZK_COMPONENT(TextInput)
 public:
  // Replaces the text; the caret goes to its end.
  void SetText(std::string_view typed);
  const std::string& GetText() const { return text_; }
  // Typed or pasted text at the caret, over the selection if there is one.
  void Insert(std::string_view typed);
  // Copy leaves it as it is (the selection is read with Selected); Cut deletes the selection.
  void Apply(TextEdit edit, std::string_view composing = {});
  // What everything-selected gives to copy or cut; empty when nothing is selected.
  std::string Selected() const { return allSelected_ ? text_ : std::string(); }

  size_t Caret() const { return caret_; }  // a byte offset into the text
  bool AllSelected() const { return allSelected_; }
  const std::string& Composing() const { return composing_; }
  // Where the caret stands in what the label shows (the text with the composition in it).
  size_t CaretShown() const { return caret_ + composing_.size(); }

  Ref<Text> textComponent;
  Ref<Text> placeholder;
  bool focused = false;

 private:
  void Compose(std::string_view composing);
  void OnEnable() override { Refresh(); }
  void Refresh();
  std::string text_;
  size_t caret_ = 0;
  bool allSelected_ = false;
  std::string composing_;
};

// The byte offsets where the characters a reader sees begin and end (extended grapheme clusters,
// close enough for names: marks, joiners, variation selectors, skin tones, flags, Hangul jamo).
size_t PreviousGrapheme(std::string_view text, size_t at);
size_t NextGrapheme(std::string_view text, size_t at);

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
