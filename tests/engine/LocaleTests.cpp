// The device language comes from the first locale variable that is set.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "platform/services/Locale.h"

namespace {

TEST(Locale, LanguageNameFromLocaleText) {
  struct Case {
    const char* locale;
    const char* name;
  };
  const Case cases[] = {
      {"ko_KR.UTF-8", "Korean"},
      {"ja_JP", "Japanese"},
      {"es_ES@euro", "Spanish"},
      {"fr", "French"},
      {"zh_CN.GB2312", "Chinese"},
      {"pt-BR", "Portuguese"},
      {"ko:en", "Korean"},
      {"C", "Unknown"},
      {"POSIX", "Unknown"},
      {"", "Unknown"},
      {"xx_YY", "Unknown"},
      {"en_US.UTF-8", "English"},
      // An empty entry in a list is skipped, not taken as the answer.
      {":es", "Spanish"},
      {"::ja_JP:en", "Japanese"},
  };
  for (const Case& c : cases) EXPECT_EQ(zk::LanguageNameFromLocale(c.locale), c.name) << c.locale;
}

TEST(Locale, FirstSetVariableWins) {
  const char* vars[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::string saved[4];
  bool had[4];
  for (int i = 0; i < 4; ++i) {
    const char* v = getenv(vars[i]);
    had[i] = v != nullptr;
    if (v) saved[i] = v;
  }
  setenv("LANG", "es_ES.UTF-8", 1);
  setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
  setenv("LC_ALL", "", 1);  // empty counts as unset
  unsetenv("LANGUAGE");
  EXPECT_EQ(zk::LocaleFromEnvironment(), "ja_JP.UTF-8");
  setenv("LANGUAGE", "ko", 1);
  EXPECT_EQ(zk::LocaleFromEnvironment(), "ko");
  for (int i = 0; i < 4; ++i) {
    if (had[i])
      setenv(vars[i], saved[i].c_str(), 1);
    else
      unsetenv(vars[i]);
  }
}

}  // namespace
