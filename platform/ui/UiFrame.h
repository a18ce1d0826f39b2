#pragma once
// The UI's part of every frame: the frame's events through the one Interaction of the launch, and
// the layout of the grids, at their places among the engine's phases.
#include "platform/core/Engine.h"
#include "platform/ui/Interaction.h"

namespace zk {

class UiFrame final : public FrameUi {
 public:
  explicit UiFrame(Scene& scene) : scene_(scene), interaction_(scene) {}

  Interaction& GetInteraction() { return interaction_; }
  void Dispatch(InputFrame& frame) override;
  void FrameBegins() override { interaction_.BeginFrame(); }
  void LayOut() override;

 private:
  Scene& scene_;
  Interaction interaction_;
};

}  // namespace zk
