#pragma once
#include "Assets/Scripts/MemoryController.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

// Hands the scene's picture set to the controller on the same scene object.
class GameImages final : public zk::Component {
  ZK_COMPONENT(GameImages)
 public:
  static void Reflect(zk::ClassBuilder<GameImages>& b);

  PictureArray Images;

 private:
  void Awake() override;
};
