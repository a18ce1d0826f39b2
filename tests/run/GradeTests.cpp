// Every grade boundary, each a real run: k correct finds, then a wrong touch (none after 103).
#include <gtest/gtest.h>

#include <string>

#include "tests/run/RunScripts.h"
#include "tests/support/Harness.h"

namespace zt::run {
namespace {

// Plays one scripted run per table row and checks that the number of correct finds leads to the
// right letter, panel, sound and score. The rows mostly come in pairs on both sides of a
// threshold, such as 19 finds for F and 20 for E, so a limit that moves by one breaks a row. The
// script's log supplies the touch and sound counts, and the last dump supplies the state of the
// result screen.
struct GradeCase {
  int finds;
  const char* letter;
  int panel;
  const char* clip;
};

// The whole list is searched in each run, so a second result sound played beside the right one
// also fails. No row expects soundResultG, which must therefore stay silent throughout.
const char* const kResultClips[] = {"soundResultP", "soundResultS", "soundResultA", "soundResultB", "soundResultC",
                                    "soundResultD", "soundResultE", "soundResultF", "soundResultG", "soundResultH"};

void PrintTo(const GradeCase& c, std::ostream* os) { *os << c.finds << " finds"; }

class GradeBoundary : public ::testing::TestWithParam<GradeCase> {};

TEST_P(GradeBoundary, LetterPanelClipAndScore) {
  const GradeCase& c = GetParam();
  std::string script = StartRun() + CorrectFinds(c.finds);
  // The 103rd find ends the run by itself; with fewer finds, a wrong touch is needed to reach the
  // result screen.
  if (c.finds < 103) script += "select wrong\n";
  script += "wait 1\ndump\n";
  RunResult r = RunScript(script, Seeded(100u + static_cast<unsigned>(c.finds)));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.Count("D 정답"), static_cast<size_t>(c.finds));
  EXPECT_EQ(r.Count("D 오답"), c.finds < 103 ? 1u : 0u);

  nlohmann::json d = r.LastDump();
  EXPECT_EQ(d["GameManager.ResultUI.active"], true);
  EXPECT_EQ(d["GameManager.level"], c.letter);
  EXPECT_EQ(d["GameManager.score"], std::to_string(c.finds));
  EXPECT_EQ(d["GameManager.Score.text"], "Score : " + std::to_string(c.finds));
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(d["GameManager.Grade[" + std::to_string(i) + "].active"], i == c.panel) << "grade panel " << i;
  // The clip is compared as std::string because == on two const char* would compare addresses, not
  // text.
  for (const char* clip : kResultClips)
    EXPECT_EQ(r.Count(std::string("P sfx fx ") + clip), std::string(clip) == c.clip ? 1u : 0u) << clip;
}

INSTANTIATE_TEST_SUITE_P(Boundaries, GradeBoundary,
                         ::testing::Values(GradeCase{3, "N", 9, "soundResultH"}, GradeCase{4, "F", 7, "soundResultF"},
                                           GradeCase{19, "F", 7, "soundResultF"}, GradeCase{20, "E", 6, "soundResultE"},
                                           GradeCase{34, "E", 6, "soundResultE"}, GradeCase{35, "D", 5, "soundResultD"},
                                           GradeCase{49, "D", 5, "soundResultD"}, GradeCase{50, "C", 4, "soundResultC"},
                                           GradeCase{69, "C", 4, "soundResultC"}, GradeCase{70, "B", 3, "soundResultB"},
                                           GradeCase{84, "B", 3, "soundResultB"}, GradeCase{85, "A", 2, "soundResultA"},
                                           GradeCase{94, "A", 2, "soundResultA"}, GradeCase{95, "S", 1, "soundResultS"},
                                           GradeCase{102, "S", 1, "soundResultS"},
                                           GradeCase{103, "P", 0, "soundResultP"}),
                         [](const ::testing::TestParamInfo<GradeCase>& p) {
                           // Test names must be unique within the suite, which holds as long as no
                           // two rows share a number of finds; the first becomes 3Finds_N.
                           return std::to_string(p.param.finds) + "Finds_" + p.param.letter;
                         });

}  // namespace
}  // namespace zt::run
