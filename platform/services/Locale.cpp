/*
 * Turns the environment's locale settings into an English language name and reads the machine's
 * local clock. The text LocaleFromEnvironment returns can go straight into LanguageNameFromLocale,
 * which accepts lists and empty text.
 */
#include "platform/services/Locale.h"

#include "platform/services/AppServices.h"

#include <cstdlib>
#include <ctime>
#include <utility>

namespace zk {

std::string LanguageNameFromLocale(std::string_view locale) {
  // LANGUAGE may list several, "ko:en"; the first one that names something counts.
  while (!locale.empty() && locale.front() == ':') locale.remove_prefix(1);
  // With no colon, find gives npos and substr keeps the whole text.
  locale = locale.substr(0, locale.find(':'));
  // Cuts off territory, encoding and modifier: "pt_BR.UTF-8" and "pt-BR" both leave "pt".
  std::string_view code = locale.substr(0, locale.find_first_of("_.@-"));
  // Codes match exactly and in lower case; several codes may share a name, as "nb" and "no" do.
  static const std::pair<std::string_view, std::string_view> kNames[] = {
      {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},    {"be", "Belarusian"},
      {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"zh", "Chinese"},   {"cs", "Czech"},
      {"da", "Danish"},        {"nl", "Dutch"},         {"en", "English"},   {"et", "Estonian"},
      {"fo", "Faroese"},       {"fi", "Finnish"},       {"fr", "French"},    {"de", "German"},
      {"el", "Greek"},         {"he", "Hebrew"},        {"hu", "Hungarian"}, {"is", "Icelandic"},
      {"id", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},  {"ko", "Korean"},
      {"lv", "Latvian"},       {"lt", "Lithuanian"},    {"nb", "Norwegian"}, {"no", "Norwegian"},
      {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},  {"ru", "Russian"},
      {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},    {"sl", "Slovenian"},
      {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},      {"tr", "Turkish"},
      {"uk", "Ukrainian"},     {"vi", "Vietnamese"},    {"hi", "Hindi"},
  };
  for (auto& [c, name] : kNames)
    if (c == code) return std::string(name);
  // Empty text ends here too, as its code matches no entry.
  return "Unknown";
}

std::string LocaleFromEnvironment() {
  // A variable that is set but empty counts as unset, and the search goes on.
  for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
    if (const char* v = std::getenv(var); v && *v) return v;
  return "";
}

LocalTime RealLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  // Fills the caller's own struct, where plain localtime would share a static one.
  localtime_r(&now, &tm);
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace zk
