#pragma once
#include <string>
#include <string_view>

namespace zk {

// The device language's English name from a locale text such as "ko_KR.UTF-8" or "pt_BR";
// "Unknown" for "C", "POSIX" or an unknown code.
std::string LanguageNameFromLocale(std::string_view locale);

// The first locale that is set among LANGUAGE, LC_ALL, LC_MESSAGES and LANG, in that order.
std::string LocaleFromEnvironment();

}  // namespace zk
