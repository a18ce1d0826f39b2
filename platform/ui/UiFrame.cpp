#include "platform/ui/UiFrame.h"

#include "platform/core/Scene.h"
#include "platform/ui/Layout.h"

namespace zk {

void UiFrame::Dispatch(InputFrame& frame) {
  for (const InputEvent& e : frame.events)
    if (interaction_.Dispatch(e)) frame.escapeDown = true;
}

// The one place the grids are laid out: after everything that changes the tree this frame, before
// it is drawn and hit.
void UiFrame::LayOut() { ApplyGridLayouts(scene_.Root()); }

}  // namespace zk
