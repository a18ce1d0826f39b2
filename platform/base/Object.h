#pragma once
// Lifetime tracking shared by scene objects and components: a Ref<T> reads as null once its
// target is gone, so a component holding a destroyed node never touches freed memory.
#include <cassert>
#include <memory>
#include <type_traits>

namespace zk {

struct Lifetime {
  bool alive = true;
};

class Object {
 public:
  Object() : life_(std::make_shared<Lifetime>()) {}
  // A copy is a new object with a life of its own.
  Object(const Object&) : life_(std::make_shared<Lifetime>()) {}
  Object& operator=(const Object&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment): keeps its life
  virtual ~Object() { life_->alive = false; }

  const std::shared_ptr<Lifetime>& Life() const { return life_; }

 private:
  std::shared_ptr<Lifetime> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p), life_(p ? p->Life() : nullptr) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : ptr_(other.Get()), life_(ptr_ ? ptr_->Life() : nullptr) {}

  T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const {
    T* p = Get();
    assert(p && "dereferenced a destroyed or unset reference");
    return p;
  }
  T& operator*() const { return *operator->(); }
  explicit operator bool() const { return Get() != nullptr; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Lifetime> life_;
};

}  // namespace zk
