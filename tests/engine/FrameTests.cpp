// The order of the phases of one frame, the start of components and the end-of-frame wait.
#include <string>
#include <vector>

#include "tests/engine/EngineHarness.h"

using et::Probe;
using et::WaitThenNote;
using zk::Routine;
using zk::SceneObject;

namespace {

// Reads the input state at the moment of the call, so each note shows what its own phase of the
// frame could see.
std::string EscapeSeen() { return zk::Input::EscapeDown() ? "escape" : "no escape"; }

// The frame number is read after the wait, so the note names the frame that resumed the routine,
// not the one that began it.
Routine EndOfFrameThenNote(Probe& p, std::string what) {
  co_await zk::WaitForEndOfFrame{};
  p.Note(what + " at frame " + std::to_string(zk::Engine::Current().Time().frameCount));
}

Routine NextFrameThenNote(Probe& p) {
  co_await zk::WaitForNextFrame{};
  p.Note("next frame " + std::to_string(zk::Engine::Current().Time().frameCount));
}

// The UI's phases, noted: what each saw of the frame.
class UiProbe final : public zk::FrameUi {
 public:
  explicit UiProbe(et::Journal& journal) : journal_(journal) {}
  void Dispatch(zk::InputFrame& frame) override {
    // The time is the engine's clock during Dispatch: still 0 in the first frame, it shows that
    // input arrives before the clock advances.
    for (const zk::InputEvent& e : frame.events)
      journal_.Add("input " + e.text + " at " + std::to_string(zk::Engine::Current().Time().time));
  }
  void FrameBegins() override { journal_.Add("focus follows at " + std::to_string(zk::Engine::Current().Time().time)); }
  void LayOut() override { journal_.Add("layout"); }

 private:
  et::Journal& journal_;
};

class FrameTest : public et::EngineTest {};

TEST_F(FrameTest, OneFrameRunsItsPhasesInTheDocumentedOrder) {
  Probe* a = nullptr;
  SceneObject* doomed = nullptr;
  Load([&](zk::Scene& s) {
    a = &AddProbe(s.CreateObject("A"), "a");
    doomed = &s.CreateObject("C");
    AddProbe(*doomed, "c");
  });
  // Made between frames: starts in the coming one, before any Update of it.
  AddProbe(GetScene().CreateObject("B"), "b");
  a->StartRoutine(WaitThenNote(*a, 0.01f, "timed sequence"));
  a->StartRoutine(EndOfFrameThenNote(*a, "end of frame"));
  // One update sets off the later phases: the zero-delay call runs after b's update in the same
  // frame, and the destroyed node's probe gets no update though it started in Load. Clearing the
  // hook comes last because it destroys the closure that is running.
  a->onUpdate = [&](Probe& self) {
    self.Note("update sees " + EscapeSeen());
    self.Invoke("Ping", 0);
    doomed->Destroy();
    a->onUpdate = nullptr;
  };
  GetEngine().Queue().Post([&] { journal.Add("posted work sees " + EscapeSeen()); });
  GetEngine().renderHook = [&] { journal.Add("render"); };
  GetEngine().SetUi(std::make_unique<UiProbe>(journal));
  // Drops what Load wrote and b's awake and enable, so that the exact comparison below covers the
  // one frame alone.
  journal.lines.clear();

  zk::InputEvent typed{zk::InputEvent::Kind::Text, {}, {}, "typed"};
  Frame({.events = {typed}, .touches = {}, .escapeDown = true});

  // The UI has the frame's events at the time the player saw, before the frame's time advances;
  // due work runs by due time: the sequence (due at 0.01 s) before the call (due at 1/60 s).
  std::vector<std::string> expected = {
      "input typed at " + std::to_string(0.0),
      "focus follows at " + std::to_string(0.0),
      "posted work sees escape",
      "b start",
      "a update",
      "a update sees escape",
      "b update",
      "a timed sequence",
      "a ping",
      "layout",
      "render",
      "a end of frame at frame 1",
      "c disable",
      "c destroy",
  };
  EXPECT_EQ(journal.lines, expected);
  EXPECT_FALSE(zk::Input::EscapeDown()) << "the frame's input outlived its frame";
}

TEST_F(FrameTest, EndOfFrameWaitResumesAfterTheRenderOfTheSameFrame) {
  Probe* p = nullptr;
  Load([&](zk::Scene& s) { p = &AddProbe(s.CreateObject("P"), "p"); });
  Frames(2);
  GetEngine().renderHook = [&] { journal.Add("render " + std::to_string(GetEngine().Time().frameCount)); };
  // Two frames have gone by, so the wait begins in frame 3. The resumed line must fall between
  // render 3 and the update of frame 4; the hook clears itself, so frame 4 begins no second wait.
  p->onUpdate = [](Probe& self) {
    self.StartRoutine(EndOfFrameThenNote(self, "resumed"));
    self.onUpdate = nullptr;
  };
  journal.lines.clear();
  Frames(2);
  std::vector<std::string> expected = {"p update", "render 3", "p resumed at frame 3", "p update", "render 4"};
  EXPECT_EQ(journal.lines, expected);
}

TEST_F(FrameTest, NextFrameWaitBegunInUpdateResumesInTheNextFrame) {
  Probe* p = nullptr;
  Load([&](zk::Scene& s) { p = &AddProbe(s.CreateObject("P"), "p"); });
  p->onUpdate = [](Probe& self) {
    self.StartRoutine(NextFrameThenNote(self));
    self.onUpdate = nullptr;
  };
  Frames(3);
  EXPECT_EQ(journal.Count("p next frame 1"), 0u) << "resumed in the frame that began the wait";
  EXPECT_EQ(journal.Count("p next frame 2"), 1u);
}

struct StartOrderCase {
  std::vector<std::string> order;
  std::vector<std::string> expected;  // tags in the order they start
};

class StartOrderTest : public et::EngineTest, public ::testing::WithParamInterface<StartOrderCase> {};

TEST_P(StartOrderTest, NamedClassesStartFirstThenTheRestInCreationOrder) {
  // The order is set before Load, since components start at the end of Load.
  GetScene().SetStartOrder(GetParam().order);
  Load([&](zk::Scene& s) {
    SceneObject& n = s.CreateObject("Node");
    n.AddComponent<et::Gamma>(journal, "gamma1");
    n.AddComponent<et::Alpha>(journal, "alpha1");
    n.AddComponent<et::Beta>(journal, "beta1");
    // gamma2 sits on another node but is made before alpha2, so the case that names no class tells
    // creation order from node order: gamma2 starts before alpha2.
    s.CreateObject("Other").AddComponent<et::Gamma>(journal, "gamma2");
    n.AddComponent<et::Alpha>(journal, "alpha2");
    n.AddComponent<Probe>(journal, "probe");
  });
  std::vector<std::string> starts;
  // Keeps the start lines alone and cuts the six characters of " start", so "gamma1 start" becomes
  // "gamma1".
  for (const std::string& line : journal.lines)
    if (line.ends_with(" start")) starts.push_back(line.substr(0, line.size() - 6));
  EXPECT_EQ(starts, GetParam().expected);
}

// Names match the exact class: with Probe named first, alpha1 still starts after gamma2, although
// Alpha derives from Probe. Instances of one named class keep creation order among themselves:
// {Beta, Alpha} gives beta1, alpha1, alpha2, then gamma1, gamma2, probe.
INSTANTIATE_TEST_SUITE_P(
    Orders, StartOrderTest,
    ::testing::Values(StartOrderCase{{}, {"gamma1", "alpha1", "beta1", "gamma2", "alpha2", "probe"}},
                      StartOrderCase{{"Beta", "Alpha"}, {"beta1", "alpha1", "alpha2", "gamma1", "gamma2", "probe"}},
                      StartOrderCase{{"Probe", "Gamma"}, {"probe", "gamma1", "gamma2", "alpha1", "beta1", "alpha2"}},
                      // A class the scene does not hold changes nothing for the others.
                      StartOrderCase{{"Missing", "Alpha"},
                                     {"alpha1", "alpha2", "gamma1", "beta1", "gamma2", "probe"}}));

// Where in a frame a component is made: it wakes at once, but starts only in the next frame.
enum class Birthplace { Start, Update, ScheduledCall, EndOfFrame, RenderHook };

class BirthTest : public et::EngineTest, public ::testing::WithParamInterface<Birthplace> {};

// Takes the function by value so that the routine holds its own copy across the wait.
Routine MakeAtEndOfFrame(std::function<void()> make) {
  co_await zk::WaitForEndOfFrame{};
  make();
}

TEST_P(BirthTest, AComponentMadeDuringAFrameStartsInTheNextFrame) {
  Probe* maker = nullptr;
  SceneObject* home = nullptr;
  Load([&](zk::Scene& s) {
    home = &s.CreateObject("Home");
    maker = &AddProbe(*home, "maker");
  });
  // Uses up frame 1, so that every birthplace makes the child in frame 2.
  Frame();
  bool made = false;
  // Update and the render hook run again in frame 3; the flag keeps that from making a second
  // child.
  auto make = [&] {
    if (made) return;
    made = true;
    journal.Add("made at frame " + std::to_string(GetEngine().Time().frameCount));
    AddProbe(home->AddChild("Child"), "child");
  };
  switch (GetParam()) {
    case Birthplace::Start: {
      // A second maker that starts in frame 2 and makes the child from its Start.
      Probe& late = AddProbe(*home, "late");
      // Set in time although late is already awake: a component made between frames starts in the
      // coming frame.
      late.onStart = [&](Probe&) { make(); };
      break;
    }
    case Birthplace::Update: maker->onUpdate = [&](Probe&) { make(); }; break;
    case Birthplace::ScheduledCall:
      maker->onUpdate = [&](Probe& self) {
        // The zero delay puts the call after the updates of the same frame, so the child is made
        // in frame 2, past the phase that starts components.
        if (!made) self.Invoke("Ping", 0);
      };
      maker->onPing = [&](Probe&) { make(); };
      break;
    case Birthplace::EndOfFrame: maker->StartRoutine(MakeAtEndOfFrame(make)); break;
    case Birthplace::RenderHook: GetEngine().renderHook = make; break;
  }
  journal.lines.clear();
  Frame();
  ASSERT_TRUE(journal.Has("made at frame 2"));
  EXPECT_TRUE(journal.Has("child awake")) << "a component made in a live scene wakes at once";
  EXPECT_FALSE(journal.Has("child start"));
  EXPECT_FALSE(journal.Has("child update"));
  Frame();
  // In frame 3 the child starts and also gets its first update, each once.
  EXPECT_EQ(journal.Count("child start"), 1u);
  EXPECT_EQ(journal.Count("child update"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Places, BirthTest,
                         ::testing::Values(Birthplace::Start, Birthplace::Update, Birthplace::ScheduledCall,
                                           Birthplace::EndOfFrame, Birthplace::RenderHook));

}  // namespace
