/*
 * Looks up component classes, their operations and their fields by name, and runs an operation so
 * that its refusal comes back as text instead of an exception. Lookups scan in registration order
 * and give null for an unknown name.
 */
#include "platform/core/Registry.h"

namespace zk {

std::string_view ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::Bool: return "true or false";
    case ArgKind::Int: return "a whole number";
    case ArgKind::Float: return "a number";
    case ArgKind::String: return "a text";
    case ArgKind::Object: return "a scene object";
    case ArgKind::Clip: return "a sound clip";
  }
  return "?";
}

void Refuse(const std::string& why) { throw OperationRefused(why); }

std::optional<std::string> OperationInfo::Call(Component& target, std::span<const Value> args) const {
  try {
    // `args` must match `params` in count and kind: invoke indexes them without a length check,
    // and a wrong variant kind throws an exception that is not caught here.
    invoke(target, args);
  } catch (const OperationRefused& e) {
    return std::string(target.ClassName()) + "." + name + ": " + e.what();
  }
  return std::nullopt;
}

const OperationInfo* ClassInfo::FindOperation(std::string_view op) const {
  for (auto& o : operations)
    if (o.name == op) return &o;
  return nullptr;
}

const FieldInfo* ClassInfo::FindField(std::string_view field) const {
  for (auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

void ClassInfo::DumpInstance(const Component& c, StateDump& out) const {
  for (auto& f : fields)
    if (f.dump) f.dump(c, name + "." + f.name, out);
}

Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

const ClassInfo* Registry::Find(std::string_view className) const {
  // Each ClassInfo has its own allocation, so a returned pointer stays valid when the list grows.
  for (auto& c : classes_)
    if (c->name == className) return c.get();
  return nullptr;
}

}  // namespace zk
