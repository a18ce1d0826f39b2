// The first board of a run, what a new run clears, and the part of the picture set never used.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/flow/FlowSupport.h"

namespace {

using ft::Key;
using ft::Names;
using Strings = std::vector<std::string>;

// Order and duplicates are lost here, so the tests check the length of the list separately
// wherever a repeated name would matter.
std::set<std::string> AsSet(const Strings& v) { return {v.begin(), v.end()}; }

// Each seed runs its own script with one dump on the main screen and one after StartButton. The
// first dump gives the picture set to compare with, the second the board dealt from it.
TEST(FirstBoard, StartGameDealsTheFirstPicturesOfTheSet) {
  for (unsigned long long seed : {1ull, 2ull, 3ull, 4ull}) {
    SCOPED_TRACE(seed);
    zt::RunResult r = zt::RunScript("dump\npress StartButton\ndump\n", ft::Seeded(seed));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 2u);
    const nlohmann::json& d = dumps[1];
    Strings images = Names(d, "MemoryController.Images");
    ASSERT_EQ(images.size(), 130u);
    // Compared as sets because a new run shuffles the pictures: their positions may change, but
    // the same names must still be there.
    EXPECT_EQ(AsSet(images), AsSet(Names(dumps[0], "MemoryController.Images"))) << "the set lost or gained a picture";

    Strings memorise = Names(d, "MemoryController.memorise");
    EXPECT_EQ(memorise.size(), 2u);
    // The two cards may lie in either order, so only membership in the first two positions is
    // checked. The size check above catches a third card that repeats a name, which the set would
    // hide.
    EXPECT_EQ(AsSet(memorise), (std::set<std::string>{images[0], images[1]}));
    EXPECT_EQ(Key(d, "MemoryController.cardsGridLayout.constraintCount"), 2) << "two columns";
    EXPECT_EQ(Key(d, "MemoryController.cardsGridObject.active"), true);

    EXPECT_EQ(AsSet(Names(d, "MemoryController.quest")), (std::set<std::string>{"0", "1", "2"}));
    EXPECT_EQ(Names(d, "MemoryController.quest").size(), 3u);
    // Here the order does count. The quest holds the two memorised pictures plus images[2], the
    // one the player has not seen yet.
    EXPECT_EQ(Names(d, "MemoryController.questPictures"), (Strings{images[0], images[1], images[2]}));
    EXPECT_EQ(Key(d, "MemoryController.questsGridObject.active"), false);
    EXPECT_EQ(Key(d, "MemoryController.questsGridLayout.cellSize"), (nlohmann::json{285, 285}));
    EXPECT_EQ(Key(d, "MemoryController.questsGridLayout.spacing"), (nlohmann::json{130, 130}));

    // Index 0 picks the lines between the first and the second dump, so what the program writes on
    // launch stays out and the two lines of the deal must be the whole list.
    Strings debug = ft::TaggedAfterDump(r, 'D', 0);
    EXPECT_EQ(debug, (Strings{"index : 0 / currentPair : 0 / levelcards : 2 / totalcards : 119",
                              "index : 2 / currentPair : 0 / targetcards : 3 / totalcards : 119"}));
  }
}

// With randomizePairs off, neither the seed nor an earlier run in the same process may change the
// deal. Each script plays three runs, going back to the main screen between them, so the three
// seeds check nine boards.
TEST(FirstBoard, KeptPairsDealTheSamePicturesEveryRun) {
  std::vector<nlohmann::json> boards;
  for (unsigned long long seed : {1ull, 9ull, 123ull}) {
    zt::RunResult r = zt::RunScript(
        ft::Repeat("call GameManager.StartGame\nframes 1\ndump MemoryController.\ncall GameManager.BackToMain\n", 3),
        ft::Seeded(seed, {"--set", "MemoryController.randomizePairs=false"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const nlohmann::json& d : r.Dumps()) {
      EXPECT_EQ(Names(d, "MemoryController.questPictures"), (Strings{"apple", "pear", "orange"}));
      EXPECT_EQ(AsSet(Names(d, "MemoryController.memorise")), (std::set<std::string>{"apple", "pear"}));
    }
  }
}

TEST(FirstBoard, ANewRunRemovesEveryCardOfTheLastOne) {
  // Every case leaves a different state behind: a finished run, cards on the table, or a delayed
  // step that has not happened yet. All of them must end in the same first board.
  struct Case {
    const char* what;
    std::string lastRun;  // from the main screen to the point where the new run begins
    std::string begin;
  };
  // Each find is followed by a full second so that its step completes. The cases that add one more
  // select without a wait begin the new run while that step or the end is still pending.
  const std::string twoFinds =
      "press StartButton\npress NextButton\nwait 0.5\nselect newest\nwait 1\nselect newest\nwait 1\n";
  const std::vector<Case> cases = {
      {"restart after a lost run", ft::kLoseRun, "press RestartButton\n"},
      {"home after a lost run", ft::kLoseRun, "press HomeButton\ncall GameManager.StartGame\n"},
      {"InitGame in the memorise view", "press StartButton\n", "call MemoryController.InitGame\n"},
      {"InitGame two finds in", twoFinds, "call MemoryController.InitGame\n"},
      {"InitGame with a step on its way", twoFinds + "select newest\n", "call MemoryController.InitGame\n"},
      {"InitGame with the end on its way", twoFinds + "select wrong\n", "call MemoryController.InitGame\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first dump comes one frame after the new run begins, the second two seconds later. A
    // lost run ends 1 s after the wrong touch, so an end left over from the old run would show in
    // the second dump.
    zt::RunResult r = zt::RunScript(c.lastRun + c.begin + "frames 1\ndump\nwait 2\ndump\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), 2u);
    // Both dumps must pass the same checks, since nobody touches the new board between them.
    for (const nlohmann::json& d : dumps) {
      EXPECT_EQ(ft::ScreensOf(d), ft::kGameScreen) << "what the last run left pending reached this one";
      Strings quest = Names(d, "MemoryController.quest");
      // The size is checked beside the set because a leftover card named like a new one, say a
      // second "0", would leave the set at three names but make the list four long.
      EXPECT_EQ(quest.size(), 3u) << testing::PrintToString(quest);
      EXPECT_EQ(AsSet(quest), (std::set<std::string>{"0", "1", "2"}));
      EXPECT_EQ(Names(d, "MemoryController.memorise").size(), 2u);
      EXPECT_EQ(Key(d, "MemoryController.levelcards"), 2);
      EXPECT_EQ(Key(d, "MemoryController.targetcards"), 3);
      EXPECT_EQ(Key(d, "MemoryController.correctCnt"), 0);
      EXPECT_EQ(Key(d, "MemoryController.isPaused"), false);
      EXPECT_EQ(Key(d, "MemoryController.questsGridLayout.cellSize"), (nlohmann::json{285, 285}));
      EXPECT_EQ(Key(d, "MemoryController.questsGridLayout.spacing"), (nlohmann::json{130, 130}));
      EXPECT_EQ(Key(d, "MemoryController.NextButton.active"), true);
    }
  }
}

TEST(FirstBoard, InitGameUndoesTheLayoutOfALaterStep) {
  // Four finds take the board to six quest targets, where the cells close up to 285/90.
  const std::string fourFinds = "press StartButton\npress NextButton\nwait 0.5\n" +
                                ft::Repeat("select newest\nwait 1\n", 4) + "dump MemoryController.\n";
  // The script dumps twice, once at the end of the four finds and once a frame after InitGame.
  zt::RunResult r = zt::RunScript(fourFinds + "call MemoryController.InitGame\nframes 1\ndump MemoryController.\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  auto dumps = r.Dumps();
  ASSERT_EQ(dumps.size(), 2u);
  // These checks on the first dump prove that the board had really reached the later layout.
  // Without them the second dump could show 130 spacing simply because it had never changed.
  EXPECT_EQ(Key(dumps[0], "MemoryController.levelcards"), 6);
  EXPECT_EQ(Key(dumps[0], "MemoryController.correctCnt"), 4);
  EXPECT_EQ(Key(dumps[0], "MemoryController.questsGridLayout.spacing"), (nlohmann::json{90, 90}));
  EXPECT_EQ(Key(dumps[1], "MemoryController.correctCnt"), 0);
  EXPECT_EQ(Key(dumps[1], "MemoryController.questsGridLayout.cellSize"), (nlohmann::json{285, 285}));
  EXPECT_EQ(Key(dumps[1], "MemoryController.questsGridLayout.spacing"), (nlohmann::json{130, 130}));
  EXPECT_EQ(Names(dumps[1], "MemoryController.quest").size(), 3u);
}

// The unshuffled order is read once from a plain launch and serves as the reference for both
// seeded runs.
TEST(PictureSet, NothingAfterPosition119IsEverDealt) {
  zt::RunResult first = zt::RunScript("dump MemoryController.Images\n");
  Strings sceneOrder = Names(first.LastDump(), "MemoryController.Images");
  // This has to stop the test on a shorter list, because begin() + 119 below is only valid when
  // there are that many entries. With 130 pictures the tail holds 11, positions 119 to 129.
  ASSERT_EQ(sceneOrder.size(), 130u);
  const Strings tail(sceneOrder.begin() + 119, sceneOrder.end());
  const std::set<std::string> unused(tail.begin(), tail.end());

  // Several shuffled runs, and one that finds every picture up to the perfect score.
  const int runs = 8, finds = 103;
  // The dumps come in three kinds: 8 with all MemoryController keys, 103 with the quest pictures
  // alone, and a last one with Images alone. The checks below rely on that order and on the total
  // of 8 + 103 + 1 = 112.
  std::string script = ft::Repeat("call MemoryController.InitGame\ndump MemoryController.\n", runs);
  script += "press StartButton\npress NextButton\nwait 0.5\n" +
            ft::Repeat("select newest\nwait 1\ndump MemoryController.questPictures\n", finds) +
            "dump MemoryController.Images\n";
  for (unsigned long long seed : {1ull, 2ull}) {
    SCOPED_TRACE(seed);
    zt::RunResult r = zt::RunScript(script, ft::Seeded(seed));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    auto dumps = r.Dumps();
    ASSERT_EQ(dumps.size(), runs + finds + 1u);
    // Collects the distinct orders of the first 119 pictures. Two runs dealt in the same order
    // would share one entry.
    std::set<Strings> orders;
    for (const nlohmann::json& d : dumps) {
      // Not every dump carries both lists, and Names would report a missing key as a failure, so
      // each list is looked for first.
      if (d.contains("MemoryController.Images")) {
        Strings images = Names(d, "MemoryController.Images");
        ASSERT_EQ(images.size(), 130u);
        // The tail is compared in order with the plain launch, so even a swap within the last 11
        // pictures fails.
        EXPECT_EQ(Strings(images.begin() + 119, images.end()), tail) << "a picture after position 119 moved";
        orders.insert(Strings(images.begin(), images.begin() + 119));
      }
      if (d.contains("MemoryController.questPictures")) {
        for (const std::string& p : Names(d, "MemoryController.questPictures"))
          EXPECT_EQ(unused.count(p), 0u) << p << " was dealt";
      }
    }
    // Images appears in 9 dumps, the 8 after InitGame and the final one, so at least 9 orders
    // means that no two of them are alike.
    EXPECT_GE(orders.size(), static_cast<size_t>(runs) + 1) << "the first 119 were not shuffled for each run";
    // The last dump has only Images, so the one before it shows the board after the final find.
    // The 105 is 2 + 103, in step with the 2 cards at the start and the 6 after four finds in the
    // test above.
    EXPECT_EQ(Names(dumps[dumps.size() - 2], "MemoryController.questPictures").size(), 105u)
        << "the run did not reach the end";
  }
}

}  // namespace
