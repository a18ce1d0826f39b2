// Every public operation of every registered component, called by name with edge arguments in
// each state of the game: none may crash, and one that refuses a call changes nothing.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Registry.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/ui/Button.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Harness.h"

namespace {

using zk::ArgKind;
using zk::Value;

enum class State { Main, Memorise, Quest, Result, Paused };

std::string Name(State s) {
  switch (s) {
    case State::Main: return "Main";
    case State::Memorise: return "Memorise";
    case State::Quest: return "Quest";
    case State::Result: return "Result";
    case State::Paused: return "Paused";
  }
  return "?";
}

// The steps build on each other: each state is reached by playing through the ones before it, and
// Paused branches off from Quest. A failed ASSERT leaves only this function, so callers must look
// at HasFatalFailure before going on.
void Reach(zt::GameFixture& g, State s) {
  g.Frames(1);
  if (s == State::Main) return;
  ASSERT_TRUE(g.Press("StartButton"));
  g.Frames(1);
  if (s == State::Memorise) return;
  ASSERT_TRUE(g.Press("NextButton"));
  g.Wait(0.5);
  if (s == State::Paused) {
    ASSERT_TRUE(g.Press("PauseButton"));
    g.Frames(1);
    return;
  }
  if (s == State::Quest) return;
  ASSERT_TRUE(g.Select(g.AnyWrong()));
  g.Wait(1.1);
}

// Everything an operation could write: every component's fields, the store, the log, the scene's size.
std::string Snapshot(zt::GameFixture& g) {
  zk::StateDump d;
  for (auto& info : zk::Registry::Get().Classes())
    for (zk::Component* c : g.GetScene().Components())
      if (c->ClassName() == info->name) {
        // The first instance stands for its class. Further ones are not dumped, though the
        // component count below still shows when one is added or removed.
        info->DumpInstance(*c, d);
        break;
      }
  for (auto& [key, value] : g.GetEngine().Prefs().Entries()) {
    if (auto* i = std::get_if<int32_t>(&value))
      d.Put("pref." + key, std::to_string(*i));
    else if (auto* f = std::get_if<float>(&value))
      d.Put("pref." + key, zk::json::Number(*f));
    else
      d.Put("pref." + key, zk::json::Quote(std::get<std::string>(value)));
  }
  d.Put("components", std::to_string(g.GetScene().Components().size()));
  // Counting the printed lines means that a refused call may not even log.
  d.Put("lines", std::to_string(g.Lines().size()));
  d.Put("time.timeScale", zk::json::Number(g.GetEngine().Time().timeScale));
  return d.ToJson();
}

// The edge values of one argument kind; objects are drawn from the scene as it is then.
std::vector<Value> Edges(ArgKind kind, zt::GameFixture& g) {
  using F = std::numeric_limits<float>;
  switch (kind) {
    case ArgKind::Bool: return {false, true};
    // 118 is the last position on the board and 119 the first outside it, as the messages expected
    // in RefusedCalls show.
    case ArgKind::Int: return {INT_MIN, -1, 0, 1, 2, 3, 102, 103, 118, 119, 129, 130, INT_MAX};
    case ArgKind::Float: return {F::lowest(), -1.0f, 0.0f, F::denorm_min(), 0.5f, 1e30f, F::max()};
    case ArgKind::String: return {std::string(), std::string("x"), std::string("\n\x1b[2J"), std::string(100000, 'w')};
    case ArgKind::Object: {
      // At most 14 values: null, up to 12 distinct owners, and the first quest card if there is
      // one. The set keeps an object with several components from being listed once for each.
      std::vector<Value> objects = {static_cast<zk::SceneObject*>(nullptr)};
      std::set<zk::SceneObject*> seen;
      for (zk::Component* c : g.GetScene().Components())
        if (seen.insert(&c->Owner()).second && seen.size() <= 12) objects.emplace_back(&c->Owner());
      for (zk::SceneObject* card : g.QuestCards()) {
        objects.emplace_back(card);
        break;
      }
      return objects;
    }
    case ArgKind::Clip: {
      // None, and two of the scene's: what a clip does is the audio tests' concern.
      std::vector<Value> clips = {static_cast<const zk::AudioClip*>(nullptr)};
      for (zk::Component* c : g.GetScene().Components())
        if (const zk::ClassInfo* info = zk::Registry::Get().Find(c->ClassName()))
          for (const zk::FieldInfo& f : info->fields)
            if (f.clips)
              for (const auto& named : f.clips(*c))
                if (named.second && clips.size() < 3) clips.emplace_back(named.second);
      return clips;
    }
  }
  return {};
}

// Fills the arguments that are not under test, so a call differs from a plain one in a single
// place. Objects and clips are null here, which an operation may well refuse.
Value Ordinary(ArgKind kind) {
  switch (kind) {
    case ArgKind::Bool: return false;
    case ArgKind::Int: return 1;
    case ArgKind::Float: return 1.0f;
    case ArgKind::String: return std::string("x");
    case ArgKind::Object: return static_cast<zk::SceneObject*>(nullptr);
    case ArgKind::Clip: return static_cast<const zk::AudioClip*>(nullptr);
  }
  return {};
}

// The operation is borrowed from the registry, not copied, so a Target is good only while the
// registry's lists stay where they are.
struct Target {
  std::string component;
  const zk::OperationInfo* op;
};

std::vector<Target> PublicOperations() {
  std::vector<Target> out;
  for (auto& info : zk::Registry::Get().Classes())
    for (auto& op : info->operations)
      if (op.isPublic) out.push_back({info->name, &op});
  return out;
}

// Gives the first component of that class, or null when the scene has none; both callers skip the
// operation then.
zk::Component* Find(zt::GameFixture& g, const std::string& component) {
  for (zk::Component* c : g.GetScene().Components())
    if (c->ClassName() == component) return c;
  return nullptr;
}

class OperationSweep : public testing::TestWithParam<State> {};

TEST_P(OperationSweep, NoCallCrashesAndARefusedOneChangesNothing) {
  const State state = GetParam();
  int calls = 0, refused = 0;
  std::vector<Target> targets;
  {
    // The registry is read while a game exists. The probe is gone before the sweep builds its own
    // games, but the targets stay usable because they point into the registry and not into the
    // probe.
    zt::GameFixture probe;
    targets = PublicOperations();
  }
  ASSERT_FALSE(targets.empty());
  for (const Target& t : targets) {
    // One argument at its edges at a time, the others ordinary; an operation without any, once.
    const size_t params = t.op->params.size();
    // The maximum gives an operation without parameters its one pass. One taking a Bool and an Int
    // gets 2 + 13 = 15 calls in each state, not the 26 of every combination.
    for (size_t p = 0; p < std::max<size_t>(params, 1); ++p) {
      size_t edgeCount = 1;
      if (params > 0) {
        zt::GameFixture g;
        Reach(g, state);
        // How many objects and clips there are depends on the scene, so the edges are counted in a
        // game brought to the same state. Indexing with e further down relies on that state
        // offering as many again.
        edgeCount = Edges(t.op->params[p], g).size();
      }
      for (size_t e = 0; e < edgeCount; ++e) {
        // Every call gets its own game, so nothing left by an earlier one can cause or hide a
        // failure.
        zt::GameFixture g;
        Reach(g, state);
        if (HasFatalFailure()) return;
        zk::Component* target = Find(g, t.component);
        if (!target) continue;  // not in this scene
        // Object and clip arguments must come from this very game; those seen while counting went
        // away with theirs.
        std::vector<Value> args;
        for (size_t i = 0; i < params; ++i)
          args.push_back(i == p ? Edges(t.op->params[i], g)[e] : Ordinary(t.op->params[i]));
        const std::string where = Name(state) + ": " + t.component + "." + t.op->name + " argument " +
                                  std::to_string(p + 1) + " edge " + std::to_string(e);
        const std::string before = Snapshot(g);
        // An empty result means the call was taken; otherwise it holds the reason for the refusal.
        std::optional<std::string> why = t.op->Call(*target, args);
        ++calls;
        if (why) {
          ++refused;
          EXPECT_TRUE(why->starts_with(t.component + "." + t.op->name + ": ")) << where << ": " << *why;
          // Compared before any frame runs, since the game also changes by itself as time passes.
          EXPECT_EQ(Snapshot(g), before) << where << " was refused (" << *why << ") but changed the game";
        }
        // What the call set going must run its course without harm.
        g.Frames(90);
        (void)Snapshot(g);
      }
    }
  }
  // Targets missing from the scene are skipped, so without this a sweep that called nothing would
  // pass.
  EXPECT_GT(calls, 0);
  std::printf("[ sweep    ] %s: %d calls, %d refused\n", Name(state).c_str(), calls, refused);
}

// The state's name becomes part of the test's name. GoogleTest accepts only letters, digits and
// underscores there, so Name must keep to single words.
INSTANTIATE_TEST_SUITE_P(States, OperationSweep,
                         testing::Values(State::Main, State::Memorise, State::Quest, State::Result, State::Paused),
                         [](const testing::TestParamInfo<State>& param) { return Name(param.param); });

TEST(RefusedCalls, ThroughTheDriverAreScriptErrorsAndThroughAButtonAnErrorLine) {
  struct Case {
    std::string script;
    int exitCode;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"call MemoryController.AddQuest 5\n", 2,
       "error: line 1: MemoryController.AddQuest: no board yet: no run has started\n"},
      {"call MemoryController.CreateQuest false\n", 2,
       "error: line 1: MemoryController.CreateQuest: no board yet: no run has started\n"},
      {"call MemoryController.CreateCard true\n", 2,
       "error: line 1: MemoryController.CreateCard: no board yet: no run has started\n"},
      {"press StartButton\ncall MemoryController.AddQuest 130\n", 2,
       "error: line 2: MemoryController.AddQuest: position 130 is outside the board (0 to 118)\n"},
      {"press StartButton\ncall MemoryController.AddQuest -1\n", 2,
       "error: line 2: MemoryController.AddQuest: position -1 is outside the board (0 to 118)\n"},
      {"press StartButton\ncall MemoryController.AddQuest 118\n", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    zt::RunResult r = zt::RunScript(c.script + "dump MemoryController.quest\n");
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, c.err);
    // A refused call stops the script, so the dump added behind it prints only in the case that is
    // taken.
    EXPECT_EQ(r.Tagged('J').size(), c.exitCode == 0 ? 1u : 0u);
  }

  zt::GameFixture g;
  zk::Button* button = g.GetScene().FindObject("StartButton")->GetComponent<zk::Button>();
  // Put in front of the button's own bindings, with a null popup that OpenPopup refuses. The
  // refusal must cost one error line and no more: the bindings behind it still run and hide
  // MainUI.
  button->bindings.insert(button->bindings.begin(),
                          {zk::Ref<zk::Component>(&g.Game()), "OpenPopup", {static_cast<zk::SceneObject*>(nullptr)}});
  ASSERT_TRUE(g.Press("StartButton"));
  EXPECT_TRUE(g.HasLine("E GameManager.OpenPopup: no popup given"));
  EXPECT_FALSE(g.Game().MainUI->ActiveSelf()) << "the bindings after the refused one did not run";
}

}  // namespace

namespace {

// Seeded sequences of calls in one game, across frames, restarts and scene reloads: what one
// call leaves behind (a pending sequence, a scheduled call, a stored value) meets the next.
// Each seed is a fixed sequence, so a failure names one that replays.
std::vector<std::string> PlaySequence(uint32_t seed, zt::GameFixture& g) {
  std::vector<std::string> done;
  std::mt19937 pick(seed);
  const std::vector<Target> targets = PublicOperations();
  // Draws from 0 to n - 1. n must not be 0, as n - 1 would wrap to the largest size_t; Edges meets
  // this by giving at least one value for each kind. The standard leaves the distribution's method
  // open, so another library may play a seed differently.
  auto below = [&pick](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(pick); };
  g.Frames(1);
  for (int step = 0; step < 40; ++step) {
    if (g.QuitRequested()) {  // a quitting call ends the process; the player starts it again
      g.Restart();
      done.push_back("(quit) restart");
    }
    // One step in ten restarts, one in ten reloads the scene, and the other eight make a call.
    const size_t what = below(10);
    if (what == 0) {
      g.Restart();
      done.push_back("restart");
    } else if (what == 1) {
      g.ReloadScene();
      done.push_back("reload-scene");
    } else {
      const Target& t = targets[below(targets.size())];
      zk::Component* target = Find(g, t.component);
      // Uses up the step without running frames or adding to the trail.
      if (!target) continue;
      std::vector<Value> args;
      for (ArgKind kind : t.op->params) {
        // Collected anew for each argument, because a restart, a reload or an earlier call may
        // have done away with objects seen before.
        std::vector<Value> edges = Edges(kind, g);
        args.push_back(edges[below(edges.size())]);
      }
      (void)t.op->Call(*target, args);
      done.push_back(t.component + "." + t.op->name);
    }
    // Between 1 and 45 frames, so the next step often lands while something the last one started
    // is still under way.
    g.Frames(1 + static_cast<int>(below(45)));
  }
  return done;
}

}  // namespace

TEST(CallSequences, AnyOrderOfCallsLeavesAGameThatStartsAgain) {
  for (uint32_t seed = 1; seed <= 64; ++seed) {
    zt::GameFixture g;
    const std::vector<std::string> done = PlaySequence(seed, g);
    std::string trail;
    for (const std::string& d : done) trail += d + " ";
    // Set once the sequence is over, so the trail goes with failures in the checks below, not with
    // a crash during the calls.
    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + trail);
    // Whatever the calls left stored, the next launch plays a run from its first step.
    g.Restart();
    Reach(g, State::Quest);
    if (HasFatalFailure()) return;
    zk::SceneObject* newest = g.Newest();
    ASSERT_NE(newest, nullptr);
    // Counted before the pick: choosing the newest card is the right answer, and the run goes on
    // by adding exactly one more.
    const size_t before = g.QuestCards().size();
    ASSERT_TRUE(g.Select(newest));
    g.Wait(1.5);
    EXPECT_EQ(g.QuestCards().size(), before + 1);
  }
}
