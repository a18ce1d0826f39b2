#include "Assets/Scripts/GameImages.h"

void GameImages::Reflect(zk::ClassBuilder<GameImages>& b) {
  b.Computed("Images",
             [](const GameImages& g, const std::string& key, zk::StateDump& d) { d.Put(key, PictureNames(g.Images)); });
}

void GameImages::Awake() {
  // The same array, not a copy: the controller's shuffle reorders the one set.
  if (auto* controller = Owner().GetComponent<MemoryController>()) controller->Images = Images;
}
