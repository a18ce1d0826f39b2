// Scheduled calls and timed sequences: when they come due, and that they die with their owner.
#include <string>
#include <vector>

#include "platform/base/ScopeExit.h"
#include "tests/engine/EngineHarness.h"

using et::Probe;
using et::WaitThenNote;
using zk::Routine;
using zk::SceneObject;

namespace {

// The ScopeExit lives in the coroutine frame, so the flag is set both when the body runs to its
// end and when a suspended frame is destroyed. The note is written only in the first case, so the
// two together tell a test which of them happened. The pointer must outlive the frame.
Routine GuardedWait(Probe& p, bool* torn, float seconds) {
  const zk::ScopeExit tornDown([torn] { *torn = true; });  // the sequence's frame is gone
  co_await zk::WaitForSeconds{seconds};
  p.Note("guarded resumed");
}

class SchedulerTest : public et::EngineTest {
 protected:
  Probe& Make(const std::string& tag) { return AddProbe(GetScene().CreateObject(tag), tag); }
  void SetUp() override { Load(); }
};

// The delay is in game seconds and frames counts engine frames, so the scale decides how they
// meet: at 0.5 a frame adds 1/120 s, and 0.25 s comes due on frame 30, not 29.
struct DueCase {
  float delay;
  int frames;
  float scale;
  bool ran;
};

TEST_F(SchedulerTest, CallsAndSequencesComeDueInGameTime) {
  // Game time advances by 1/60 s times the scale per frame; a wait is due within a microsecond.
  const std::vector<DueCase> cases = {
      {0.5f, 29, 1, false},     {0.5f, 30, 1, true},     {1.0f, 59, 1, false}, {1.0f, 60, 1, true},
      {0.5f, 600, 0, false},    {1.0f, 6000, 0, false},  {0, 1, 0, true},      {0, 0, 1, false},
      {0.25f, 29, 0.5f, false}, {0.25f, 30, 0.5f, true}, {0.1f, 2, 2, false},  {0.1f, 3, 2, true},
  };
  // Each case runs as a named call and as a sequence, so both have to follow one rule. With scale
  // 0 a delay of 0 still comes due on the first frame, while with no frame at all nothing runs:
  // neither Invoke nor StartRoutine may do the work on the spot.
  for (const DueCase& c : cases)
    for (bool routine : {false, true}) {
      SCOPED_TRACE(std::string(routine ? "sequence" : "call") + " delay " + std::to_string(c.delay) + " frames " +
                   std::to_string(c.frames) + " scale " + std::to_string(c.scale));
      Probe& p = Make("p");
      GetEngine().Time().timeScale = c.scale;
      journal.lines.clear();
      if (routine)
        p.StartRoutine(WaitThenNote(p, c.delay, "ping"));
      else
        p.Invoke("Ping", c.delay);
      Frames(c.frames);
      EXPECT_EQ(journal.Has("p ping"), c.ran);
      p.Owner().Destroy();
      GetEngine().Time().timeScale = 1;
      Frame();
    }
}

TEST_F(SchedulerTest, ACallMadeWhileCallsRunWaitsForTheNextFrame) {
  Probe& p = Make("p");
  p.onPing = [](Probe& self) {
    self.onPing = nullptr;
    // Delay 0 is already due when it is scheduled, so only the rule that a running pass takes no
    // newly added calls holds Pong back to the second frame.
    self.Invoke("Pong", 0);
  };
  p.Invoke("Ping", 0);
  journal.lines.clear();
  Frame();
  EXPECT_TRUE(journal.Has("p ping"));
  EXPECT_FALSE(journal.Has("p pong"));
  Frame();
  EXPECT_TRUE(journal.Has("p pong"));
}

TEST_F(SchedulerTest, AnUnknownOperationIsNotScheduled) {
  Probe& p = Make("p");
  p.Invoke("NoSuchOperation", 0);
  Frames(2);
  EXPECT_FALSE(GetEngine().GetScheduler().IsScheduled(p, "NoSuchOperation"));
}

// When the owner of a pending call or sequence is destroyed, relative to the frame it is due in.
enum class Doom { EarlierFrame, UpdateOfTheDueFrame, EarlierCallOfTheDueFrame };

TEST_F(SchedulerTest, NothingRunsForADestroyedComponent) {
  for (Doom doom : {Doom::EarlierFrame, Doom::UpdateOfTheDueFrame, Doom::EarlierCallOfTheDueFrame})
    for (bool routine : {false, true}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(doom)) + (routine ? " sequence" : " call"));
      Probe& killer = Make("killer");
      Probe& victim = Make("victim");
      Probe& witness = Make("witness");  // the same wait, left alone: shows it did come due
      bool torn = false;
      witness.Invoke("Ping", 0.04f);
      // Due in the third frame from now (2/60 s < 0.04 s <= 3/60 s).
      if (routine)
        victim.StartRoutine(GuardedWait(victim, &torn, 0.04f));
      else
        victim.Invoke("Ping", 0.04f);
      SceneObject* target = &victim.Owner();
      // Two frames on, game time is still short at 2/60 s, so the owner must go when the count is
      // three higher, in the update that comes before that frame's due calls.
      const uint64_t dueFrame = GetEngine().Time().frameCount + 3;
      switch (doom) {
        case Doom::EarlierFrame: target->Destroy(); break;
        case Doom::UpdateOfTheDueFrame:
          killer.onUpdate = [target, dueFrame](Probe& self) {
            if (zk::Engine::Current().Time().frameCount != dueFrame) return;
            target->Destroy();
            self.onUpdate = nullptr;
          };
          break;
        case Doom::EarlierCallOfTheDueFrame:
          killer.onPing = [target](Probe&) { target->Destroy(); };
          // 0.035 s lies above 2/60 s and below 0.04 s, so this call comes due in the same third
          // frame as the victim's but ahead of it. The victim is thus destroyed when its own call
          // is already due and has yet to run.
          killer.Invoke("Ping", 0.035f);
          break;
      }
      journal.lines.clear();
      Frames(4);
      EXPECT_TRUE(journal.Has("witness ping"));
      if (doom == Doom::EarlierCallOfTheDueFrame) {
        EXPECT_TRUE(journal.Has("killer ping"));
      }
      EXPECT_FALSE(journal.Has("victim ping"));
      EXPECT_FALSE(journal.Has("victim guarded resumed"));
      // The journal was cleared after the EarlierFrame case called Destroy, so this line shows
      // that the destroy note is written during the frames that follow, not inside Destroy.
      EXPECT_TRUE(journal.Has("victim destroy"));
      if (routine) {
        EXPECT_TRUE(torn) << "the sequence's frame must be torn down with its owner";
      }
      killer.Owner().Destroy();
      witness.Owner().Destroy();
      Frame();
    }
}

TEST_F(SchedulerTest, ACallOfAnotherComponentSurvivesTheDestructionOfItsNeighbour) {
  Probe& victim = Make("victim");
  Probe& bystander = Make("bystander");
  victim.Invoke("Ping", 0.1f);
  bystander.Invoke("Ping", 0.1f);
  victim.Owner().Destroy();
  Frames(10);
  EXPECT_FALSE(journal.Has("victim ping"));
  EXPECT_TRUE(journal.Has("bystander ping"));
}

struct CancelCase {
  const char* cancel;  // nullptr: cancel everything
  bool pingRuns;
  bool pongRuns;
};

TEST_F(SchedulerTest, CancelInvokeByNameOrAllLeavesOthersAlone) {
  const std::vector<CancelCase> cases = {
      {"Ping", false, true}, {"Pong", true, false}, {"Neither", true, true}, {nullptr, false, false}};
  for (const CancelCase& c : cases) {
    SCOPED_TRACE(c.cancel ? c.cancel : "all");
    Probe& p = Make("p");
    Probe& other = Make("other");
    bool torn = false;
    // Two Pings around one Pong: cancelling "Ping" must take both and cancelling "Pong" must leave
    // both, which is why the expected count is 2 or 0 and not 1.
    p.Invoke("Ping", 0.1f);
    p.Invoke("Pong", 0.2f);
    p.Invoke("Ping", 0.3f);
    other.Invoke("Ping", 0.1f);
    p.StartRoutine(GuardedWait(p, &torn, 0.2f));
    Frame();
    // A null name is not passed on; it picks the overload without an argument, the one that
    // cancels everything the component has scheduled.
    if (c.cancel)
      p.CancelInvoke(c.cancel);
    else
      p.CancelInvoke();
    journal.lines.clear();
    Frames(30);
    EXPECT_EQ(journal.Count("p ping"), c.pingRuns ? 2u : 0u);
    EXPECT_EQ(journal.Count("p pong"), c.pongRuns ? 1u : 0u);
    EXPECT_EQ(journal.Count("other ping"), 1u) << "another component's call was cancelled";
    EXPECT_TRUE(journal.Has("p guarded resumed")) << "CancelInvoke stopped a timed sequence";
    p.Owner().Destroy();
    other.Owner().Destroy();
    Frame();
  }
}

TEST_F(SchedulerTest, StopAllRoutinesTearsDownTheirFramesAndKeepsCalls) {
  Probe& p = Make("p");
  Probe& other = Make("other");
  bool tornA = false, tornB = false, tornOther = false;
  p.StartRoutine(GuardedWait(p, &tornA, 1));
  p.StartRoutine(GuardedWait(p, &tornB, 2));
  other.StartRoutine(GuardedWait(other, &tornOther, 0.5f));
  p.Invoke("Ping", 0.5f);
  Frame();
  ASSERT_EQ(GetEngine().GetScheduler().RoutineCount(p), 2u);
  p.StopAllRoutines();
  // Checked with no frame in between: StopAllRoutines destroys the suspended frames before it
  // returns.
  EXPECT_TRUE(tornA);
  EXPECT_TRUE(tornB);
  EXPECT_FALSE(tornOther);
  EXPECT_EQ(GetEngine().GetScheduler().RoutineCount(p), 0u);
  // 180 frames are 3 s, past the longer wait of 2 s, so a sequence that had survived would have
  // written its note.
  Frames(180);
  EXPECT_FALSE(journal.Has("p guarded resumed"));
  EXPECT_TRUE(journal.Has("p ping")) << "StopAllRoutines cancelled a scheduled call";
  EXPECT_TRUE(journal.Has("other guarded resumed"));
  EXPECT_TRUE(tornOther) << "a finished sequence keeps its frame";
}

// The sequence calls StopAllRoutines while its own frame is running, so that frame cannot be
// destroyed under it. The body goes on, still using p, and is ended at the next co_await; the last
// note is what must not appear.
Routine StopsItself(Probe& p, bool* torn) {
  const zk::ScopeExit tornDown([torn] { *torn = true; });  // the sequence's frame is gone
  co_await zk::WaitForSeconds{0.05f};
  p.StopAllRoutines();
  p.Note("runs on to its next wait");
  co_await zk::WaitForSeconds{0.05f};
  p.Note("resumed after stopping itself");
}

TEST_F(SchedulerTest, ASequenceThatStopsItselfEndsAtItsNextWait) {
  Probe& p = Make("p");
  bool torn = false;
  p.StartRoutine(StopsItself(p, &torn));
  Frames(30);
  EXPECT_TRUE(torn);
  EXPECT_FALSE(journal.Has("p resumed after stopping itself"));
  EXPECT_EQ(GetEngine().GetScheduler().RoutineCount(p), 0u);
}

}  // namespace
