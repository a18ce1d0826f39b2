// A whole run through the driver: every step of a perfect run, the board's growth and the end.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/run/RunScripts.h"
#include "tests/support/Harness.h"

namespace zt::run {
namespace {

// Drives scripted runs from the first grid and checks the dumped board, labels, card layout and
// result screen against fixed expectations. A run starts at levelcards 2 with three cards, and a
// correct find adds one to both until the 103rd, which ends the run. The layout test dumps after
// each step and looks up the expected sizes in kRows through ExpectedAt. The remaining tests look
// closely at the two ends: a full run, a single find and an immediate wrong touch.
TEST(PerfectRun, AllFindsEndOnGradeP) {
  RunResult r = RunScript(StartRun() + CorrectFinds(103) + "wait 1\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.Count("D 정답"), 103u);
  EXPECT_EQ(r.Count("D 오답"), 0u);
  EXPECT_FALSE(r.HasLine("D no Singleton obj"));

  nlohmann::json d = r.LastDump();
  const auto& quest = d["MemoryController.quest"];
  // Three starting cards plus one for each of the first 102 finds make 105; the last find ends the
  // run without adding a card.
  ASSERT_EQ(quest.size(), 105u);
  // The set drops repeated names, so it reaches 105 only if no picture is on the board twice.
  std::set<std::string> names;
  for (const auto& n : quest) names.insert(n.get<std::string>());
  EXPECT_EQ(names.size(), 105u) << "every card of the board is a different one";
  EXPECT_EQ(d["MemoryController.correctCnt"], 103);
  EXPECT_EQ(d["GameManager.level"], "P");
  EXPECT_EQ(d["GameManager.Score.text"], "Score : 103");
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(d["GameManager.Grade[" + std::to_string(i) + "].active"], i == 0) << "grade panel " << i;
  EXPECT_EQ(r.Count("P sfx fx soundResultP"), 1u);
  EXPECT_EQ(d["GameManager.ResultUI.active"], true);
  EXPECT_EQ(d["GameManager.GameUI.active"], false);
}

// The quest grid's cell and spacing by board size, as the game is meant to shrink its cards.
struct LayoutRow {
  // The smallest board size the row applies to; it stays in force until the next row's size.
  int levelcards;
  float cell;
  float spacingX;
  float spacingY;
};
// Rows must stay in ascending order of levelcards, because ExpectedAt keeps the last one that
// fits. The row for 54 is the only one whose two spacings differ.
const LayoutRow kRows[] = {
    {2, 285, 130, 130}, {6, 285, 90, 90},  {8, 285, 52, 52},  {12, 285, 38, 38}, {15, 240, 32, 32}, {20, 215, 30, 30},
    {24, 200, 28, 28},  {28, 185, 26, 26}, {35, 170, 24, 24}, {40, 160, 20, 20}, {48, 150, 18, 18}, {54, 140, 15, 17},
    {70, 130, 13, 13},  {77, 124, 12, 12}, {88, 118, 11, 11}, {96, 112, 10, 10},
};

// Finds the last row whose size is not above levelcards: 55 gives the row for 54, and 104 gives
// the row for 96. A size below 2 would fall back to the first row.
const LayoutRow& ExpectedAt(int levelcards) {
  const LayoutRow* row = &kRows[0];
  for (const LayoutRow& r : kRows)
    if (r.levelcards <= levelcards) row = &r;
  return *row;
}

// One perfect run, watched after every step: the layout switches exactly at the table's sizes
// and holds between them; the step label follows the board.
TEST(PerfectRun, LayoutAndLabelFollowEveryStep) {
  // This dump, taken before any find, is the only one that shows the layout for size 2.
  std::string script = StartRun() + "dump MemoryController.questsGridLayout\n";
  // One find short of a perfect run, so the board is still in play at the last dump, with
  // levelcards at 104.
  for (int i = 0; i < 102; ++i)
    script +=
        "select newest\nwait 1\ndump MemoryController.questsGridLayout\ndump MemoryController.levelcards\n"
        "dump GameManager.levelCards.text\n";
  RunResult r = RunScript(script);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<nlohmann::json> dumps = r.Dumps();
  // One opening dump and three per step make 307; the index arithmetic below relies on this exact
  // number.
  ASSERT_EQ(dumps.size(), 1u + 3u * 102u);

  std::vector<nlohmann::json> layoutAt(105);  // by levelcards
  layoutAt[2] = dumps[0];
  for (size_t i = 0; i < 102; ++i) {
    // Step i owns dumps 1 + 3i to 3 + 3i, in the order layout, levelcards, label. Step 0 reads 1
    // to 3 and step 101 reads 304 to 306.
    const nlohmann::json& layout = dumps[1 + 3 * i];
    int level = dumps[2 + 3 * i]["MemoryController.levelcards"];
    // This must stop the test on a mismatch, since level is used as an index into layoutAt just
    // below. Step 0 gives 3 and step 101 gives 104, the last valid index.
    ASSERT_EQ(level, static_cast<int>(i) + 3);
    EXPECT_EQ(dumps[3 + 3 * i]["GameManager.levelCards.text"], "levelcards : " + std::to_string(level));
    layoutAt[static_cast<size_t>(level)] = layout;
  }
  for (int level = 2; level <= 104; ++level) {
    const LayoutRow& row = ExpectedAt(level);
    const nlohmann::json& d = layoutAt[static_cast<size_t>(level)];
    EXPECT_EQ(d["MemoryController.questsGridLayout.cellSize"], nlohmann::json::array({row.cell, row.cell}))
        << "levelcards " << level;
    EXPECT_EQ(d["MemoryController.questsGridLayout.spacing"], nlohmann::json::array({row.spacingX, row.spacingY}))
        << "levelcards " << level;
  }
  // Sizes just past a row keep that row: nothing is applied between the table's sizes.
  for (int level : {7, 55, 97})
    EXPECT_EQ(layoutAt[static_cast<size_t>(level)], layoutAt[static_cast<size_t>(level - 1)]);
}

// The wait inside CorrectFinds lets the step finish before the second dump, so the new card is
// there and the pause is over. With levelcards at 3, targetcards and the board size are both one
// higher.
TEST(PerfectRun, FirstCorrectFindLabelsTheStep) {
  RunResult r = RunScript(StartRun() + "dump GameManager.levelCards.text\n" + CorrectFinds(1) + "dump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["GameManager.levelCards.text"], "levelcards : 2");
  EXPECT_EQ(dumps[1]["GameManager.levelCards.text"], "levelcards : 3");
  EXPECT_EQ(dumps[1]["MemoryController.levelcards"], 3);
  EXPECT_EQ(dumps[1]["MemoryController.targetcards"], 4);
  EXPECT_EQ(dumps[1]["MemoryController.quest"].size(), 4u);
  EXPECT_EQ(dumps[1]["MemoryController.isPaused"], false);
}

TEST(PerfectRun, WrongTouchOnTheFirstGridScoresZero) {
  RunResult r = RunScript(StartRun() + "select wrong\nwait 1\ndump\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(r.HasLine("D 오답"));
  EXPECT_TRUE(r.HasLine("P sfx fx soundWrong"));
  EXPECT_EQ(r.Count("P sfx fx soundResultH"), 1u);
  nlohmann::json d = r.LastDump();
  EXPECT_EQ(d["MemoryController.correctCnt"], 0);
  EXPECT_EQ(d["GameManager.Score.text"], "Score : 0");
  EXPECT_EQ(d["GameManager.level"], "N");
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(d["GameManager.Grade[" + std::to_string(i) + "].active"], i == 9) << "grade panel " << i;
  EXPECT_EQ(d["GameManager.ResultUI.active"], true);
}

}  // namespace
}  // namespace zt::run
