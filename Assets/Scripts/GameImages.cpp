#include "Assets/Scripts/GameImages.h"

void GameImages::Awake() {
  // The same array, not a copy: the controller's shuffle reorders the one set.
  if (auto* controller = Owner().GetComponent<MemoryController>()) controller->Images = Images;
}
