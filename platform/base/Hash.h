#pragma once
// A 64-bit fingerprint of plain values and texts (FNV-1a): to find a thing again by what it was
// made from, without building its name. Values are read by their bytes, so they must have no
// padding (a struct is added field by field).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "platform/base/Geometry.h"

namespace zk {

class Hash {
 public:
  Hash& Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) value_ = (value_ ^ b[i]) * kPrime;
    return *this;
  }
  template <class T>
  Hash& Add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T> && std::has_unique_object_representations_v<T>,
                  "only values whose bytes are all their meaning");
    return Bytes(&v, sizeof v);
  }
  // A pointer's value: the identity of what it points to.
  template <class T>
  Hash& Add(T* p) {
    const auto address = reinterpret_cast<uintptr_t>(p);
    return Bytes(&address, sizeof address);
  }
  Hash& Add(float v) { return v == 0 ? Bytes("\0\0\0\0", 4) : Bytes(&v, sizeof v); }  // -0 is 0
  Hash& Add(std::string_view s) {
    Add(s.size());
    return Bytes(s.data(), s.size());
  }
  Hash& Add(Color c) {
    return Add(static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 | static_cast<uint32_t>(c.b) << 8 |
               c.a);
  }
  Hash& Add(Vec2 v) { return Add(v.x).Add(v.y); }
  // A whole word in one step: quicker than its bytes and as good for finding a bucket, not a
  // fingerprint to trust as one's name.
  Hash& Mix(uint64_t word) {
    value_ = (value_ ^ word) * kPrime;
    return *this;
  }
  uint64_t Value() const { return value_; }

 private:
  static constexpr uint64_t kPrime = 1099511628211ull;
  uint64_t value_ = 14695981039346656037ull;
};

}  // namespace zk
