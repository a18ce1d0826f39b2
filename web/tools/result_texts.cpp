// Writes the texts the result page shows, taken from the game's own table, as a script (to the
// file given, or standard output):
//   const zorvikTexts = {"en": {"txtResultTitle": "...", ...}, ...};
// Only the languages with a full set: the page speaks those, and English for any other code.
#include <cstdio>
#include <string>

#include "Assets/Scripts/TextTable.h"
#include "platform/core/Json.h"

int main(int argc, char** argv) {
  static const char* const kSlots[] = {"txtResultTitle",   "txtStartGame",     "txtP_Title",       "txtH_Title",
                                       "txtP_Explanation", "txtS_Explanation", "txtA_Explanation", "txtB_Explanation",
                                       "txtC_Explanation", "txtD_Explanation", "txtE_Explanation", "txtF_Explanation",
                                       "txtH_Explanation"};
  std::string out = "// Made at build time from the game's text table.\nconst zorvikTexts = {";
  bool firstSet = true;
  for (const texts::TextSet& set : texts::Sets()) {
    if (!set.Full()) continue;
    out += (firstSet ? "\n  " : ",\n  ") + zk::json::Quote(set.code) + ": {";
    firstSet = false;
    bool firstSlot = true;
    for (const char* slot : kSlots) {
      const std::string_view* text = set.Find(slot);
      if (!text) {
        std::fprintf(stderr, "result_texts: %.*s has no %s\n", static_cast<int>(set.code.size()), set.code.data(),
                     slot);
        return 1;
      }
      out += (firstSlot ? "" : ", ") + zk::json::Quote(slot) + ": " + zk::json::Quote(*text);
      firstSlot = false;
    }
    out += "}";
  }
  out += "\n};\n";
  std::FILE* file = argc > 1 ? std::fopen(argv[1], "w") : stdout;
  if (!file || std::fputs(out.c_str(), file) < 0 || (file != stdout && std::fclose(file) != 0)) {
    std::fprintf(stderr, "result_texts: cannot write %s\n", argc > 1 ? argv[1] : "to standard output");
    return 1;
  }
  return 0;
}
