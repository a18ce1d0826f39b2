/*
 * Answers the scene's `select` word with the quest card it stands for, or with an error text. The
 * resolver keeps just the scene's address and looks up MemoryController on each request, so
 * nothing goes stale between requests. The controller supplies the grid, the targets and the
 * template to skip.
 */
#include "Assets/Scene/QuestSelection.h"

#include <string>

#include "Assets/Scripts/MemoryController.h"

namespace scene {

using zk::Scene;
using zk::SceneObject;

namespace {

// The card found last sits at `levelcards` among the targets.
SceneObject* NewestTarget(const MemoryController& mc) {
  const auto& targets = mc.mTargetCards;
  // With levelcards at 2, three targets give the last one; two targets give null.
  int newestIndex = mc.levelcards;
  if (newestIndex < 0 || newestIndex >= static_cast<int>(targets.size())) return nullptr;
  return targets[static_cast<size_t>(newestIndex)].Get();
}

// The first live quest card (template left out) that is not the newest ("wrong") or has that name.
SceneObject* FindQuestCard(const SceneObject& grid, const SceneObject* tmpl, const SceneObject* newest,
                           const std::string& which) {
  for (int i = 0; i < grid.ChildCount(); ++i) {
    SceneObject* c = grid.Child(i);
    // A card awaiting destruction is still a child and could otherwise be picked.
    if (c == tmpl || c->IsPendingDestroy()) continue;
    if (which == "wrong" ? c != newest : c->Name() == which) return c;
  }
  return nullptr;
}

Scene::Resolved SelectQuestCard(Scene& scene, const std::string& which) {
  const auto* mc = scene.FindComponent<MemoryController>();
  if (!mc) return {nullptr, "the scene holds no MemoryController"};
  SceneObject* grid = mc->questsGridObject.Get();
  SceneObject* newest = NewestTarget(*mc);
  if (!grid) return {nullptr, "there is no quest grid"};
  // Without a newest card, "wrong" takes the first live card.
  SceneObject* card = which == "newest" ? newest : FindQuestCard(*grid, mc->questObject.Get(), newest, which);
  if (card) return {card, {}};
  return {nullptr,
          which == "newest" || which == "wrong" ? "no " + which + " quest card" : "unknown quest card " + which};
}

}  // namespace

void AddQuestSelection(Scene& scene) {
  Scene* s = &scene;
  scene.SetResolver("select", [s](std::string_view word) { return SelectQuestCard(*s, std::string(word)); });
}

}  // namespace scene
