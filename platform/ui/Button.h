#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace zk {

// A touch target. Scene bindings name an operation of a component and its arguments; code may
// add listeners of its own at run time (a clone of a template keeps only the scene bindings).
class Button final : public Component {
  ZK_COMPONENT(Button)
 public:
  struct Binding {
    Ref<Component> target;
    std::string operation;
    std::vector<Value> args;
  };

  Button() = default;
  Button(const Button& other) : Component(other), bindings(other.bindings), interactable(other.interactable) {}
  std::unique_ptr<Component> Clone() const override { return std::make_unique<Button>(*this); }

  // Binds `target.operation(args...)`; fails loudly at build time on a name the registry lacks.
  Button& Bind(Component& target, std::string operation, std::vector<Value> args = {});
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }

  // A touch on the button: runs every binding, then every listener. Hidden buttons take nothing.
  bool Press();

  std::vector<Binding> bindings;
  bool interactable = true;

 private:
  std::vector<std::function<void()>> listeners_;
};

}  // namespace zk
