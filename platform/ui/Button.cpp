/*
 * Checks scene bindings against the class registry when they are made, and on a press calls them
 * through it before the code's own listeners.
 */
#include "platform/ui/Button.h"

#include <stdexcept>

#include "platform/base/Log.h"
#include "platform/core/SceneObject.h"

namespace zk {

Button& Button::Bind(Component& target, std::string operation, std::vector<Value> args) {
  const ClassInfo* info = Registry::Get().Find(target.ClassName());
  const OperationInfo* op = info ? info->FindOperation(operation) : nullptr;
  // Only the number of arguments is checked here; Call may still refuse them at press time.
  if (!op || !op->isPublic || op->params.size() != args.size())
    throw std::logic_error("scene binds unknown operation " + std::string(target.ClassName()) + "." + operation);
  bindings.push_back({Ref<Component>(&target), std::move(operation), std::move(args)});
  return *this;
}

bool Button::Press() {
  if (!interactable || !IsActiveAndEnabled() || Owner().IsPendingDestroy()) return false;
  auto bound = bindings;  // a handler may rebuild this very button
  auto listeners = listeners_;
  for (auto& b : bound) {
    Component* target = b.target.Get();
    // A binding whose target is gone is passed over, and the rest still run.
    if (!target) continue;
    const ClassInfo* info = Registry::Get().Find(target->ClassName());
    // A refusal is logged and does not stop later bindings.
    if (const OperationInfo* op = info ? info->FindOperation(b.operation) : nullptr)
      if (auto refused = op->Call(*target, b.args)) Debug::LogError(*refused);
  }
  for (auto& l : listeners) l();
  return true;
}

}  // namespace zk
