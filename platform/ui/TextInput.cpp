#include "platform/ui/TextInput.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Utf8.h"

namespace zk {

void TextInput::SetText(std::string_view typed) {
  text_ = utf8::Sanitize(typed);
  Refresh();
}

void TextInput::Refresh() {
  if (textComponent) textComponent->text = text_;
  if (placeholder) placeholder->Owner().SetActive(text_.empty());
}

}  // namespace zk
