#pragma once
// Public operations and inspectable fields, registered by name once per component class. Scene
// buttons bind to operations by name and the headless driver calls the same table.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Inspect.h"

namespace zk {

class SceneObject;
struct AudioClip;

using Value = std::variant<std::monostate, bool, int, float, std::string, SceneObject*, const AudioClip*>;
enum class ArgKind { Bool, Int, Float, String, Object, Clip };
std::string_view ArgKindName(ArgKind kind);

// An operation refuses a call it cannot carry out (a position outside the board, a board not
// built yet) by throwing this before it changes anything; whoever called it by name reports why.
struct OperationRefused : std::runtime_error {
  using std::runtime_error::runtime_error;
};
[[noreturn]] void Refuse(const std::string& why);

struct OperationInfo {
  std::string name;
  bool isPublic = true;
  std::vector<ArgKind> params;
  std::function<void(Component&, std::span<const Value>)> invoke;
  // Runs the operation; the reason, "CLASS.OPERATION: WHY", when it refused the call.
  std::optional<std::string> Call(Component& target, std::span<const Value> args) const;
};

struct FieldInfo {
  std::string name;
  bool setting = false;  // a scene value: --set and `set field` may write it
  std::function<void(const Component&, const std::string& key, StateDump&)> dump;
  std::function<SetResult(Component&, std::string_view text)> set;  // null when not settable
  // Whether `set` would take the text, asked before any component exists (launch options).
  std::function<SetResult(std::string_view text)> check;
  std::function<SetResult(Component&, std::string_view prop, std::string_view text)> setProperty;
  // Typed reads for tools that act on the scene (the driver's `select`).
  std::function<std::vector<SceneObject*>(const Component&)> objects;
  std::function<int(const Component&)> integer;
  // The clips the field holds, each by its key ("clickAC", "GameBGM[2]"), unassigned ones included.
  std::function<std::vector<std::pair<std::string, const AudioClip*>>(const Component&)> clips;
};

struct ClassInfo {
  std::string name;
  std::vector<OperationInfo> operations;
  std::vector<FieldInfo> fields;
  const OperationInfo* FindOperation(std::string_view op) const;
  const FieldInfo* FindField(std::string_view field) const;
  void DumpInstance(const Component& c, StateDump& out) const;
};

namespace detail {
template <class A>
using Bare = std::remove_cvref_t<A>;
template <class A>
constexpr ArgKind KindOf() {
  using B = Bare<A>;
  if constexpr (std::is_same_v<B, bool>)
    return ArgKind::Bool;
  else if constexpr (std::is_same_v<B, int>)
    return ArgKind::Int;
  else if constexpr (std::is_same_v<B, float>)
    return ArgKind::Float;
  else if constexpr (std::is_same_v<B, std::string> || std::is_same_v<B, std::string_view>)
    return ArgKind::String;
  else if constexpr (std::is_same_v<B, const AudioClip*>)
    return ArgKind::Clip;
  else {
    static_assert(std::is_same_v<B, SceneObject*>, "operation argument type not supported");
    return ArgKind::Object;
  }
}
template <class A>
decltype(auto) As(const Value& v) {
  using B = Bare<A>;
  if constexpr (std::is_same_v<B, std::string_view>)
    return std::string_view(std::get<std::string>(v));
  else
    return std::get<B>(v);
}
// A result is dropped, as a button that calls the operation would drop it.
template <class T, class R, class... A, size_t... I>
void Call(T& obj, R (T::*fn)(A...), [[maybe_unused]] std::span<const Value> args, std::index_sequence<I...>) {
  static_cast<void>((obj.*fn)(As<A>(args[I])...));
}
}  // namespace detail

enum class Access { Public, Private };
enum class FieldRole { State, Setting };

template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(ClassInfo& info) : info_(info) {}

  template <class R, class... A>
  ClassBuilder& Operation(std::string name, R (T::*fn)(A...), Access access = Access::Public) {
    OperationInfo op{std::move(name), access == Access::Public, {detail::KindOf<A>()...}, nullptr};
    op.invoke = [fn](Component& c, std::span<const Value> args) {
      detail::Call(static_cast<T&>(c), fn, args, std::index_sequence_for<A...>{});
    };
    info_.operations.push_back(std::move(op));
    return *this;
  }

  template <class F>
  ClassBuilder& Field(std::string name, F T::*member, FieldRole role = FieldRole::State) {
    FieldInfo f;
    f.name = std::move(name);
    f.setting = role == FieldRole::Setting;
    f.dump = [member](const Component& c, const std::string& key, StateDump& d) {
      Inspector<F>::Dump(static_cast<const T&>(c).*member, key, d);
    };
    if constexpr (requires(F & v) { Inspector<F>::Set(v, std::string_view{}); }) {
      f.set = [member](Component& c, std::string_view text) {
        return Inspector<F>::Set(static_cast<T&>(c).*member, text);
      };
      if constexpr (std::is_default_constructible_v<F>)
        f.check = [](std::string_view text) {
          F scratch{};
          return Inspector<F>::Set(scratch, text);
        };
    }
    if constexpr (requires(F & v) { Inspector<F>::SetProperty(v, std::string_view{}, std::string_view{}); })
      f.setProperty = [member](Component& c, std::string_view prop, std::string_view text) {
        return Inspector<F>::SetProperty(static_cast<T&>(c).*member, prop, text);
      };
    if constexpr (std::is_same_v<F, Ref<SceneObject>>)
      f.objects = [member](const Component& c) {
        return std::vector<SceneObject*>{(static_cast<const T&>(c).*member).Get()};
      };
    if constexpr (std::is_same_v<F, std::vector<Ref<SceneObject>>>)
      f.objects = [member](const Component& c) {
        std::vector<SceneObject*> out;
        for (auto& r : static_cast<const T&>(c).*member) out.push_back(r.Get());
        return out;
      };
    if constexpr (std::is_same_v<F, const AudioClip*>)
      f.clips = [member, key = f.name](const Component& c) {
        return std::vector<std::pair<std::string, const AudioClip*>>{{key, static_cast<const T&>(c).*member}};
      };
    if constexpr (std::is_same_v<F, std::vector<const AudioClip*>>)
      f.clips = [member, key = f.name](const Component& c) {
        std::vector<std::pair<std::string, const AudioClip*>> out;
        for (const AudioClip* clip : static_cast<const T&>(c).*member)
          out.emplace_back(key + "[" + std::to_string(out.size()) + "]", clip);
        return out;
      };
    if constexpr (std::is_same_v<F, int>)
      f.integer = [member](const Component& c) { return static_cast<const T&>(c).*member; };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A computed dump key, for state that is not one field (the board's picture names, ...).
  ClassBuilder& Computed(std::string name, std::function<void(const T&, const std::string& key, StateDump&)> fn) {
    FieldInfo f;
    f.name = std::move(name);
    f.dump = [fn = std::move(fn)](const Component& c, const std::string& key, StateDump& d) {
      fn(static_cast<const T&>(c), key, d);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

 private:
  ClassInfo& info_;
};

class Registry {
 public:
  static Registry& Get();

  // T provides `static void Reflect(ClassBuilder<T>&)` and ZK_COMPONENT(T).
  template <class T>
  void Register() {
    if (Find(T::kClassName)) return;
    auto info = std::make_unique<ClassInfo>();
    info->name = std::string(T::kClassName);
    ClassBuilder<T> b(*info);
    T::Reflect(b);
    classes_.push_back(std::move(info));
  }
  const ClassInfo* Find(std::string_view className) const;
  const std::vector<std::unique_ptr<ClassInfo>>& Classes() const { return classes_; }

 private:
  std::vector<std::unique_ptr<ClassInfo>> classes_;
};

}  // namespace zk
