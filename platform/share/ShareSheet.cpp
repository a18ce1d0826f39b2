#include "platform/share/ShareSheet.h"

#include "platform/base/Log.h"
#include "platform/core/Engine.h"

namespace zk {

NativeShare& NativeShare::SetSubject(std::string subject) {
  content_.subject = std::move(subject);
  return *this;
}

NativeShare& NativeShare::SetUrl(std::string url) {
  content_.url = std::move(url);
  return *this;
}

void NativeShare::Share() {
  // The one raw tab of the line parts subject from link.
  TracePlatformPair("share " + content_.subject, content_.url);
  if (ShareSheet* sheet = Engine::Current().Shares()) sheet->Open(content_);
}

}  // namespace zk
