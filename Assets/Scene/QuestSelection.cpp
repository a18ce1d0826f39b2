#include "Assets/Scene/QuestSelection.h"

#include <string>

#include "Assets/Scripts/MemoryController.h"

namespace scene {

using zk::Scene;
using zk::SceneObject;

void AddQuestSelection(Scene& scene) {
  Scene* s = &scene;
  scene.SetResolver("select", [s](std::string_view word) -> Scene::Resolved {
    std::string which(word);
    const auto* mc = s->FindComponent<MemoryController>();
    if (!mc) return {nullptr, "the scene holds no MemoryController"};
    SceneObject* grid = mc->questsGridObject.Get();
    const SceneObject* tmpl = mc->questObject.Get();
    const auto& targets = mc->mTargetCards;
    // The card found last sits at `levelcards` among the targets.
    int newestIndex = mc->levelcards;
    SceneObject* newest = newestIndex >= 0 && newestIndex < static_cast<int>(targets.size())
                              ? targets[static_cast<size_t>(newestIndex)].Get()
                              : nullptr;
    if (!grid) return {nullptr, "there is no quest grid"};

    SceneObject* card = nullptr;
    if (which == "newest") {
      card = newest;
    } else {
      for (int i = 0; i < grid->ChildCount() && !card; ++i) {
        SceneObject* c = grid->Child(i);
        if (c == tmpl || c->IsPendingDestroy()) continue;
        if (which == "wrong" ? c != newest : c->Name() == which) card = c;
      }
    }
    if (card) return {card, {}};
    return {nullptr,
            which == "newest" || which == "wrong" ? "no " + which + " quest card" : "unknown quest card " + which};
  });
}

}  // namespace scene
