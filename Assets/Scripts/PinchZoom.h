#pragma once
#include "platform/camera/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Text.h"

// Two fingers zoom the camera: apart zooms in, together zooms out, within sizes 1 to 5.
class PinchZoom final : public zk::Component {
  ZK_COMPONENT(PinchZoom)
 public:
  static void Reflect(zk::ClassBuilder<PinchZoom>& b);

  static constexpr float kMinSize = 1.0f;
  static constexpr float kMaxSize = 5.0f;

  zk::Ref<zk::Camera> camera;
  zk::Ref<zk::Text> zoomSize;
  float orthoZoomSpeed = 0.01f;

 private:
  void Update() override;
};
