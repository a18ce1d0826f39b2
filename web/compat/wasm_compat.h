// Included ahead of every file of the browser build: the C++20 pieces that emscripten 3.1.6's
// libc++ lacks (std::bit_cast, float to_chars/from_chars), and renameat2, which its libc lacks.
#pragma once
#include <fcntl.h>
#include <stdio.h>

#ifdef __cplusplus
#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#ifdef ZORVIK_NO_THREADS
#include <stop_token>
#include <thread>
#endif

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

namespace wasm_compat {

// What std::to_chars(first, last, value) gives: the shortest digits that read back to the same
// value, written as printf's %f or %e would, whichever is shorter (%f on a tie); a whole number
// in %f is written exactly, as short and nearer the value.
template <class F>
to_chars_result Shortest(char* first, char* last, F value, int maxDigits) {
  char out[64];
  int n = 0;
  if (!__builtin_isfinite(value)) {
    n = snprintf(out, sizeof out, "%s%s", __builtin_signbit(value) ? "-" : "", __builtin_isnan(value) ? "nan" : "inf");
  } else if (value == 0) {
    n = snprintf(out, sizeof out, "%s", __builtin_signbit(value) ? "-0" : "0");
  } else {
    char sci[48];
    int p = 1;
    for (; p < maxDigits; ++p) {
      snprintf(sci, sizeof sci, "%.*e", p - 1, static_cast<double>(value));
      if (sizeof(F) == sizeof(float) ? strtof(sci, nullptr) == static_cast<float>(value)
                                     : strtod(sci, nullptr) == static_cast<double>(value))
        break;
    }
    snprintf(sci, sizeof sci, "%.*e", p - 1, static_cast<double>(value));
    // sci is [-]d[.ddd]e±XX: its digits, and the exponent of the first
    const char* s = sci;
    const bool negative = *s == '-';
    if (negative) ++s;
    char digits[32];
    int count = 0;
    for (; *s != 'e'; ++s)
      if (*s != '.') digits[count++] = *s;
    const int exponent = atoi(s + 1);
    while (count > 1 && digits[count - 1] == '0') --count;
    // scientific: d[.ddd]e±XX
    char scientific[48];
    int sn = 0;
    if (negative) scientific[sn++] = '-';
    scientific[sn++] = digits[0];
    if (count > 1) {
      scientific[sn++] = '.';
      for (int i = 1; i < count; ++i) scientific[sn++] = digits[i];
    }
    sn += snprintf(scientific + sn, sizeof scientific - static_cast<size_t>(sn), "e%c%02d", exponent < 0 ? '-' : '+',
                   exponent < 0 ? -exponent : exponent);
    // fixed: the same digits with the point moved, zeros filled in
    char fixed[400];
    int fn = 0;
    if (negative) fixed[fn++] = '-';
    if (exponent < 0) {
      fixed[fn++] = '0';
      fixed[fn++] = '.';
      for (int i = -1; i > exponent; --i) fixed[fn++] = '0';
      for (int i = 0; i < count; ++i) fixed[fn++] = digits[i];
    } else if (exponent + 1 >= count) {
      // a whole number: as long as the digits padded with zeros, and nearer the value
      fn += snprintf(fixed + fn, sizeof fixed - static_cast<size_t>(fn), "%.0f",
                     static_cast<double>(negative ? -value : value));
    } else {
      for (int i = 0; i < count; ++i) {
        if (i == exponent + 1) fixed[fn++] = '.';
        fixed[fn++] = digits[i];
      }
    }
    const char* best = fn <= sn ? fixed : scientific;
    n = fn <= sn ? fn : sn;
    memcpy(out, best, static_cast<size_t>(n));
  }
  if (n > last - first) return {last, errc::value_too_large};
  memcpy(first, out, static_cast<size_t>(n));
  return {first + n, errc{}};
}

// std::from_chars for the general format: no leading space or '+', no hex prefix (it reads the
// "0" and stops at the x); out of range leaves the value as it was.
template <class F>
from_chars_result Parse(const char* first, const char* last, F& value) {
  if (first == last || *first == '+' || isspace(static_cast<unsigned char>(*first)))
    return {first, errc::invalid_argument};
  const char* digits = first + (*first == '-');
  if (digits == last || isspace(static_cast<unsigned char>(*digits)) || *digits == '+' || *digits == '-')
    return {first, errc::invalid_argument};
  if (last - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    value = *first == '-' ? -F(0) : F(0);
    return {digits + 1, errc{}};
  }
  const std::string copy(first, last);
  char* end = nullptr;
  errno = 0;
  const F parsed = sizeof(F) == sizeof(float) ? static_cast<F>(strtof(copy.c_str(), &end))
                                              : static_cast<F>(strtod(copy.c_str(), &end));
  if (end == copy.c_str()) return {first, errc::invalid_argument};
  const char* ptr = first + (end - copy.c_str());
  // strtod reports a subnormal result as ERANGE too; from_chars takes it, and refuses only what
  // overflows to infinity or underflows to zero.
  if (errno == ERANGE && (__builtin_isinf(parsed) || parsed == 0)) return {ptr, errc::result_out_of_range};
  value = parsed;
  return {ptr, errc{}};
}

}  // namespace wasm_compat

#ifdef ZORVIK_NO_THREADS
// Without threads, what a jthread would run in the background runs at once, to its end, on the
// caller's thread (work handed to one is work the caller can wait for).
class jthread {
 public:
  jthread() = default;
  template <class F, class... Args>
  explicit jthread(F&& f, Args&&... args) {
    if constexpr (is_invocable_v<F, stop_token, Args...>)
      std::forward<F>(f)(source_.get_token(), std::forward<Args>(args)...);
    else
      std::forward<F>(f)(std::forward<Args>(args)...);
  }
  jthread(jthread&&) = default;
  jthread& operator=(jthread&&) = default;
  bool joinable() const noexcept { return false; }
  void join() {}
  void detach() {}
  bool request_stop() noexcept { return source_.request_stop(); }
  stop_token get_stop_token() const noexcept { return source_.get_token(); }

 private:
  stop_source source_;
};
#endif

inline to_chars_result to_chars(char* first, char* last, float v) { return wasm_compat::Shortest(first, last, v, 9); }
inline to_chars_result to_chars(char* first, char* last, double v) { return wasm_compat::Shortest(first, last, v, 17); }
inline from_chars_result from_chars(const char* first, const char* last, float& v) {
  return wasm_compat::Parse(first, last, v);
}
inline from_chars_result from_chars(const char* first, const char* last, double& v) {
  return wasm_compat::Parse(first, last, v);
}

}  // namespace std

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE 1
// Callers fall back to a plain rename on ENOSYS, as on a file system without the flag.
extern "C++" inline int renameat2(int, const char*, int, const char*, unsigned) {
  errno = ENOSYS;
  return -1;
}
#endif
#endif
