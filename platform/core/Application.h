#pragma once
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace zk {

// Lets a scene button quit the app (the quit confirmation's OK).
class Application final : public Component {
  ZK_COMPONENT(Application)
 public:
  static void Reflect(ClassBuilder<Application>& b);
  void Quit();
};

}  // namespace zk
