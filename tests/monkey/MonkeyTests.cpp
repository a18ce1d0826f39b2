// Seeded random streams of player actions on the real scene, with the game's invariants checked
// after every event. ZORVIK_MONKEY_EVENTS sets the events per seed (more for a long local run),
// ZORVIK_MONKEY_SEED replays one seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "tests/monkey/CrashNote.h"
#include "tests/support/GameFixture.h"

namespace zt::monkey {
namespace {

// Pick() and NameOf() both read kActs, so an act without a row there is never drawn and would
// print as "?". Each act also needs its case in Step().
enum class Act {
  SelectNewest,
  SelectWrong,
  SelectAny,
  PressButton,
  BackKey,
  Pause,
  Unpause,
  ToggleSound,
  ToggleFx,
  BackToMain,
  StartGame,
  Wait,
  Frames,
};

// Pick() sums the column it uses, so the weights are relative and a column need not add up to
// exactly 1000. A weight of 0 means that kind of player never draws the act.
struct Weighted {
  Act act;
  int chaotic, careful;  // per mille, by kind of player
  const char* name;
};

// The careful player rarely errs, so that runs get deep; the chaotic one does anything anywhere.
const Weighted kActs[] = {
    {Act::SelectNewest, 280, 350, "select newest"},
    {Act::SelectWrong, 20, 0, "select wrong"},
    {Act::SelectAny, 30, 1, "select any"},
    {Act::PressButton, 140, 60, "press"},
    {Act::BackKey, 20, 1, "key escape"},
    {Act::Pause, 20, 10, "Pause"},
    {Act::Unpause, 30, 15, "Unpause"},
    {Act::ToggleSound, 10, 5, "ChangeSoundOptions"},
    {Act::ToggleFx, 10, 5, "ChangeFxOptions"},
    {Act::BackToMain, 10, 0, "BackToMain"},
    {Act::StartGame, 40, 30, "StartGame"},
    {Act::Wait, 120, 200, "wait"},
    {Act::Frames, 270, 322, "frames"},
};

// An unset variable and one set to an empty string both give the fallback.
long EnvLong(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

class Monkey {
 public:
  // One seed feeds both the event generator and the game's own options, so a seed repeats the
  // whole run. The buttons are collected in the body because that needs the finished game_.
  Monkey(uint64_t seed, bool careful) : seed_(seed), careful_(careful), rng_(seed), game_(Options(seed)) {
    CollectButtons();
  }

  // Runs `events` events; returns the first broken invariant, or "" when all held.
  std::string Run(long events) {
    for (event_ = 1; event_ <= events; ++event_) {
      // Noted before the step runs, so that a crash inside Step() is reported under the event that
      // caused it and not the one before.
      CrashNote::Set(seed_, event_);
      std::string what = Step();
      if (!what.empty()) return Report(what);
    }
    return "";
  }

  // Totals for the line printed at the end: the highest levelcards seen, how often the result
  // screen came up, and the game starts, where 1 is the start made by the constructor.
  int deepest = 0;
  int results = 0;
  int launches = 1;

 private:
  static GameOptions Options(uint64_t seed) {
    GameOptions o;
    o.seed = seed;
    return o;
  }

  // Walks the scene depth first with its own stack. Children are pushed last to first so that they
  // come off in scene order. The order matters for replay, since PickButton() draws an index into
  // this list. Names are kept instead of pointers, so the list holds nothing that points into the
  // scene.
  void CollectButtons() {
    buttons_.clear();
    std::vector<const zk::SceneObject*> stack{&game_.GetScene().Root()};
    const zk::SceneObject* grid = game_.Memory().questsGridObject.Get();
    while (!stack.empty()) {
      const zk::SceneObject* n = stack.back();
      stack.pop_back();
      if (n->GetComponent<zk::Button>()) buttons_.push_back(n->Name());
      if (n != grid)  // the quest cards come and go; they are touched with select
        for (int i = n->ChildCount() - 1; i >= 0; --i) stack.push_back(n->Child(i));
    }
    buttons_.push_back("Quest");  // the quest card template: a button never shown
  }

  // Draws r from 0 to total - 1 and takes weights off until it drops below zero. For the chaotic
  // player, r = 300 becomes 20 after "select newest", 0 after "select wrong" and -30 after "select
  // any", which is therefore picked.
  Act Pick() {
    auto weight = [&](const Weighted& w) { return careful_ ? w.careful : w.chaotic; };
    int total = 0;
    for (const Weighted& w : kActs) total += weight(w);
    int r = Uniform(0, total - 1);
    for (const Weighted& w : kActs)
      if ((r -= weight(w)) < 0) return w.act;
    // Not reached: r is at most total - 1, so taking off all the weights makes it negative.
    return Act::Frames;
  }

  // Half the presses go to a button on screen, the others to any button of the scene.
  const std::string& PickButton() {
    // Stays empty when the draw goes the other way or when no button is active, and both cases
    // fall through to the draw from the full list.
    std::vector<const std::string*> shown;
    if (Uniform(0, 1) == 1)
      for (const std::string& name : buttons_)
        if (game_.GetScene().FindObject(name)->ActiveInHierarchy()) shown.push_back(&name);
    if (!shown.empty()) return *shown[static_cast<size_t>(Uniform(0, static_cast<int>(shown.size()) - 1))];
    return buttons_[static_cast<size_t>(Uniform(0, static_cast<int>(buttons_.size()) - 1))];
  }

  // Both ends are included. The class makes its random choices through here, so adding, dropping
  // or reordering a draw changes what an existing seed plays. The standard leaves the
  // distribution's algorithm to the library, so a seed may also play differently with another
  // standard library.
  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  bool Started() { return !game_.Memory().mTargetCards.empty(); }

  // One event and the checks after it.
  std::string Step() {
    // Plays one act, records it, then checks it. Effects() has to run before Invariants(), because
    // it brings pending_ up to date and Invariants() compares that with the game.
    MemoryController& m = game_.Memory();
    GameManager& gm = game_.Game();
    // Taken before the act, since Effects() needs the earlier values to tell whether a blocked
    // touch changed something.
    const bool pausedBefore = m.isPaused;
    const int countBefore = m.correctCnt, levelBefore = m.levelcards;
    bool ranFrames = false, selected = false;
    // Effects() reads the lines as the outcome of this one event, so those of earlier events have
    // to go first.
    game_.ClearLines();
    Act act = Pick();
    std::ostringstream what;
    what << NameOf(act);

    switch (act) {
      case Act::SelectNewest:
      case Act::SelectWrong:
      case Act::SelectAny: {
        // With no board there is no card to draw, and an empty list would give Uniform() the range
        // 0 to -1. The event is still recorded, but selected stays false.
        if (!Started()) break;
        std::vector<zk::SceneObject*> cards = game_.QuestCards();
        zk::SceneObject* card = act == Act::SelectNewest ? game_.Newest()
                                : act == Act::SelectWrong
                                    ? game_.AnyWrong()
                                    : cards[static_cast<size_t>(Uniform(0, static_cast<int>(cards.size()) - 1))];
        what << " " << card->Name();
        game_.Select(card);
        selected = true;
        break;
      }
      case Act::PressButton: {
        const std::string& name = PickButton();
        what << " " << name;
        game_.Press(name);
        break;
      }
      case Act::BackKey:
        game_.BackKey();
        ranFrames = true;
        break;
      case Act::Pause: {
        bool menu = Uniform(0, 1) == 1;
        what << (menu ? " true" : " false");
        // Pause(false) must not close a menu that is already open, so the menu is expected
        // afterwards if it was asked for or was there before.
        bool menuBefore = m.pauseCanvas->ActiveSelf();
        m.Pause(menu);
        if (!m.isPaused || game_.GetEngine().Time().timeScale != 0) return "Pause left the game running";
        if (m.pauseCanvas->ActiveSelf() != (menu || menuBefore)) return "pause menu shown wrongly";
        break;
      }
      case Act::Unpause:
        m.Unpause();
        if (game_.GetEngine().Time().timeScale != 1 || m.pauseCanvas->ActiveSelf())
          return "Unpause left the game paused";
        // Unpausing starts the clock again but must not lift the block of a touch still being
        // worked off, so isPaused has to match pending_ exactly.
        if (m.isPaused != pending_) return pending_ ? "Unpause dropped the touch block" : "Unpause kept a block";
        break;
      case Act::ToggleSound: game_.Sound().ChangeSoundOptions(); break;
      case Act::ToggleFx: game_.Sound().ChangeFxOptions(); break;
      case Act::BackToMain:
        // As the screens' own ways back do it: from the game or the result screen.
        if (!gm.GuideUI->ActiveSelf()) gm.BackToMain();
        break;
      case Act::StartGame:
        // As the main screen's start button, also under a popup.
        if (gm.MainUI->ActiveSelf()) gm.StartGame();
        break;
      case Act::Wait: {
        // The history shows the wait divided by 60, so 90 frames read as 1.5. Zero frames is a
        // legal draw, and then ranFrames must stay false because no old card has had a frame to
        // disappear in.
        int frames = Uniform(0, 120);
        what << " " << frames / 60.0;
        game_.Frames(frames);
        ranFrames = frames > 0;
        break;
      }
      case Act::Frames: {
        int frames = Uniform(1, 3);
        what << " " << frames;
        game_.Frames(frames);
        ranFrames = true;
        break;
      }
    }
    history_.push_back(what.str());
    if (history_.size() > 25) history_.pop_front();

    // After a restart the values saved at the top belong to the previous launch, so Effects() is
    // skipped. Invariants() fetches the game's objects again instead of using the references held
    // here.
    if (game_.QuitRequested()) {
      game_.Restart();
      CollectButtons();
      pending_ = false;
      ++launches;
      return Invariants(true);
    }
    if (std::string e = Effects(selected, pausedBefore, countBefore, levelBefore); !e.empty()) return e;
    return Invariants(ranFrames);
  }

  // What the lines and counters of this event say about the touch block.
  std::string Effects(bool selected, bool pausedBefore, int countBefore, int levelBefore) {
    MemoryController& m = game_.Memory();
    bool touched = false, started = false;
    // The two Korean lines say "correct" and "wrong", so either one means a touch was judged. The
    // rfind(..., 0) == 0 form tests whether a line starts with the text.
    for (const std::string& l : game_.Lines()) {
      if (l == "D 정답" || l == "D 오답") touched = true;
      if (l.rfind("D index : ", 0) == 0 && l.find(" / levelcards : ") != std::string::npos) started = true;
      // An interstitial that is spent or still loading is the ad network's business, not the game's.
      if (l.rfind("E ", 0) == 0 && l != "E Interstitial ad is not ready yet.") return "error logged: " + l;
      if (l == "D no Singleton obj") return "a shared instance went missing";
    }
    // A touch made while the game was blocked may log nothing except touch-missed lines and must
    // leave both counters alone.
    if (selected && pausedBefore) {
      for (const std::string& l : game_.Lines())
        if (l.rfind("P touch-missed", 0) != 0) return "a touch during the block did something: " + l;
      if (m.correctCnt != countBefore || m.levelcards != levelBefore) return "a touch during the block counted";
    }
    // The clearing rules come first and the setting rule last, so a touch judged in this event
    // leaves pending_ true even if one of the others also applied.
    if (started) pending_ = false;
    if (m.levelcards > levelBefore && !started) pending_ = false;  // the step came
    if (game_.Game().ResultUI->ActiveSelf()) pending_ = false;     // the end came
    if (touched) pending_ = true;
    return "";
  }

  // Checks what must hold between events, whatever the last act was. It also updates deepest,
  // results and resultShown_, so it should run once per event.
  std::string Invariants(bool ranFrames) {
    GameManager& gm = game_.Game();
    MemoryController& m = game_.Memory();
    // Each ActiveSelf() adds 0 or 1, so the sum is the number of screens shown.
    int screens =
        gm.MainUI->ActiveSelf() + gm.GuideUI->ActiveSelf() + gm.GameUI->ActiveSelf() + gm.ResultUI->ActiveSelf();
    if (screens != 1) return std::to_string(screens) + " screens shown";
    if (gm.GameController->ActiveSelf() != gm.GameUI->ActiveSelf()) return "the game's HUD without the game screen";
    if (m.correctCnt < 0 || m.correctCnt > 103) return "correctCnt " + std::to_string(m.correctCnt);
    if (pending_ && !m.isPaused) return "a step or end is pending but touches are taken";
    // The reverse check is limited to the game screen with the clock running, because Pause() also
    // sets isPaused, with a time scale of 0 and no touch pending.
    if (!pending_ && m.isPaused && gm.GameUI->ActiveSelf() && game_.GetEngine().Time().timeScale == 1)
      return "touches blocked with nothing pending";
    if (Started()) {
      // With levelcards at 3 there must be 4 target cards, 4 cards on the board and, once a frame
      // has run, 5 children in the grid.
      if (m.targetcards != m.levelcards + 1) return "targetcards != levelcards + 1";
      int cards = static_cast<int>(game_.QuestCards().size());
      if (cards != m.targetcards) return "the board holds " + std::to_string(cards) + " cards";
      if (ranFrames && m.questsGridObject->ChildCount() != m.targetcards + 1) return "old cards outlived the frame";
      deepest = std::max(deepest, m.levelcards);
    }
    if (gm.ResultUI->ActiveSelf()) {
      if (gm.Score->text != "Score : " + std::to_string(m.correctCnt)) return "result score " + gm.Score->text;
      int panels = 0;
      for (auto& g : gm.Grade) panels += g->ActiveSelf();
      if (panels != 1) return std::to_string(panels) + " grade panels shown";
      // Counts only the change from hidden to shown, so a result screen that stays up over many
      // events is one result.
      if (!resultShown_) ++results;
    }
    resultShown_ = gm.ResultUI->ActiveSelf();
    return "";
  }

  static const char* NameOf(Act act) {
    for (const Weighted& w : kActs)
      if (w.act == act) return w.name;
    return "?";
  }

  // Carries the seed, the event number and up to 25 recorded events, so a failure can be replayed
  // from the message alone.
  std::string Report(const std::string& what) const {
    std::ostringstream o;
    o << "seed " << seed_ << ", event " << event_ << ": " << what << "\nlast events:";
    for (const std::string& h : history_) o << "\n  " << h;
    o << "\nreplay with ZORVIK_MONKEY_SEED=" << seed_;
    return o.str();
  }

  uint64_t seed_;
  bool careful_;
  std::mt19937_64 rng_;
  GameFixture game_;
  std::vector<std::string> buttons_;
  std::deque<std::string> history_;
  long event_ = 0;
  bool pending_ = false;  // a touch was taken and its step or end has not come yet
  bool resultShown_ = false;
};

class MonkeyRun : public ::testing::TestWithParam<uint64_t> {};

TEST_P(MonkeyRun, InvariantsHoldAfterEveryEvent) {
  uint64_t seed = GetParam();
  long only = EnvLong("ZORVIK_MONKEY_SEED", -1);
  // The default of -1 filters nothing. Otherwise every other seed is skipped, so only a seed in
  // the instantiation list below can be replayed.
  if (only >= 0 && static_cast<uint64_t>(only) != seed) GTEST_SKIP() << "replaying seed " << only;
  long events = EnvLong("ZORVIK_MONKEY_EVENTS", 20000);
  // Derived from the seed alone, so a replay gets the same kind of player without a second
  // setting.
  bool careful = seed % 2 == 0;
  CrashNote::Install();
  Monkey monkey(seed, careful);
  std::string failure = monkey.Run(events);
  EXPECT_TRUE(failure.empty()) << failure;
  std::printf("seed %llu (%s): %ld events, deepest board %d, %d results, %d launches\n",
              static_cast<unsigned long long>(seed), careful ? "careful" : "chaotic", events, monkey.deepest,
              monkey.results, monkey.launches);
}

// Odd seeds play chaotically, even ones carefully.
INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyRun, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

}  // namespace
}  // namespace zt::monkey
