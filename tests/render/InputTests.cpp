// The desktop's events as the game sees them: presses, typing, the keyboard's selection.
#include <gtest/gtest.h>

#include <cmath>

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/MemoryController.h"
#include "platform/backend/sdl/DesktopInput.h"
#include "platform/core/Utf8.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/TextInput.h"
#include "tests/render/RenderedGame.h"
#include "tests/render/WindowInput.h"

namespace {

// Window coordinates are design units here: a window the size of the canvas.
struct Desk {
  // Declared before `input`, which is built from it and so must be constructed later and destroyed
  // first.
  zt::RenderedGame game;
  zt::FrameInput input{game};
  // One frame runs before any event, so each test starts from a scene that has already been
  // updated.
  Desk() { game.Frames(1); }

  void Mouse(Uint32 type, zk::Vec2 p) {
    // Zeroed first, so the fields a test does not set hold no stray values.
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union: the position has to go into the member that belongs to the event's
    // type.
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<int>(p.x);
      e.motion.y = static_cast<int>(p.y);
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<int>(p.x);
      e.button.y = static_cast<int>(p.y);
    }
    input.Handle(e);
  }
  // Press and release come at the same point with no motion between, which is what a button takes
  // as a press.
  void Click(zk::Vec2 p) {
    Mouse(SDL_MOUSEBUTTONDOWN, p);
    Mouse(SDL_MOUSEBUTTONUP, p);
  }
  // Sends the key going down only; no release follows, and the tests do not need one.
  void Key(SDL_Keycode k, Uint16 mod = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    input.Handle(e);
  }
  // The event's text is a small fixed array, and SDL_strlcpy cuts what does not fit, so long text
  // has to be sent in several calls.
  void Type(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    input.Handle(e);
  }
  zk::Vec2 Center(const std::string& name) { return zk::WorldBox(game.Object(name)).center; }
  // True only when the object and everything above it are active, so a button on a hidden screen
  // counts as not shown.
  bool Shown(const std::string& name) { return game.Object(name).ActiveInHierarchy(); }
};

TEST(DesktopInput, AReleaseOnTheButtonPressedPressesIt) {
  Desk d;
  d.Click(d.Center("GuideButton"));
  EXPECT_TRUE(d.Shown("GuideUI"));
}

// Leaving the button drops the press at the motion itself, before the release; the release
// elsewhere then opens nothing.
TEST(DesktopInput, SlidingOffAButtonBeforeReleasingCancelsThePress) {
  Desk d;
  d.Mouse(SDL_MOUSEBUTTONDOWN, d.Center("GuideButton"));
  EXPECT_EQ(d.input.Pressed(), &d.game.Object("GuideButton"));
  d.Mouse(SDL_MOUSEMOTION, {40, 40});
  EXPECT_EQ(d.input.Pressed(), nullptr) << "still drawn pressed with the pointer off it";
  d.Mouse(SDL_MOUSEBUTTONUP, {40, 40});
  EXPECT_FALSE(d.Shown("GuideUI"));
  EXPECT_TRUE(d.Shown("MainUI"));
}

TEST(DesktopInput, TypingGoesIntoTheNameFieldOnceItIsClicked) {
  Desk d;
  auto& field = d.game.Component<zk::TextInput>();
  // Nothing has the focus yet, so this text must go nowhere.
  d.Type("ignored");
  EXPECT_EQ(field.GetText(), "");
  d.Click(d.Center("InputField"));
  EXPECT_TRUE(field.focused);
  d.Type("Kim ");
  d.Type("김");
  d.Type("😀");
  EXPECT_EQ(field.GetText(), "Kim 김😀");
  // Two presses take away the emoji (4 bytes) and the Korean syllable (3 bytes) whole, leaving the
  // space after Kim.
  d.Key(SDLK_BACKSPACE);
  d.Key(SDLK_BACKSPACE);
  EXPECT_EQ(field.GetText(), "Kim ");
  d.Key(SDLK_ESCAPE);  // puts the keyboard away; it is no Back for the game
  EXPECT_FALSE(field.focused);
  // The first Escape is used up by the field and must not reach the game. The second, with the
  // field no longer focused, must.
  EXPECT_FALSE(d.input.TakeFrame().escapeDown);
  d.Type("x");
  EXPECT_EQ(field.GetText(), "Kim ");
  d.Key(SDLK_ESCAPE);
  EXPECT_TRUE(d.input.TakeFrame().escapeDown);
}

// Turns nodes into names, so a failed comparison prints a readable order.
std::vector<std::string> Names(const std::vector<zk::SceneObject*>& nodes) {
  std::vector<std::string> names;
  for (auto* n : nodes) names.push_back(n->Name());
  return names;
}

TEST(DesktopInput, TabWalksTheReachableControlsFromTheNameInputAndEnterPressesTheFocusedOne) {
  Desk d;
  auto& field = d.game.Component<zk::TextInput>();
  // In reading order: the top bar, then down the screen, each row from the left.
  EXPECT_EQ(Names(d.input.Reachable()),
            (std::vector<std::string>{"LanguageButton", "QuitButton", "InputField", "StartButton", "GuideButton",
                                      "RewardButton", "MusicButton", "FxButton", "BtnAdfree"}));
  // With no focus yet, the first Tab lands on LanguageButton, the second on QuitButton and the
  // third on InputField.
  d.Key(SDLK_TAB);
  d.Key(SDLK_TAB);
  d.Key(SDLK_TAB);
  EXPECT_EQ(d.input.Focus(), &d.game.Object("InputField"));
  EXPECT_TRUE(field.focused) << "the focused input takes the keys";
  d.Type("Jo");
  // On to StartButton, which takes the focus from the field, so the "x" typed next is lost.
  d.Key(SDLK_TAB);
  EXPECT_FALSE(field.focused);
  d.Type("x");
  EXPECT_EQ(field.GetText(), "Jo");
  d.Key(SDLK_TAB);
  EXPECT_EQ(d.input.Focus(), &d.game.Object("GuideButton"));
  // Five steps back from GuideButton: StartButton, InputField, QuitButton, LanguageButton, then
  // round to BtnAdfree.
  for (int i = 0; i < 5; ++i) d.Key(SDLK_TAB, KMOD_LSHIFT);
  EXPECT_EQ(d.input.Focus(), &d.game.Object("BtnAdfree")) << "Shift+Tab wraps from the first to the last";
  d.Key(SDLK_TAB);
  d.Key(SDLK_TAB);
  EXPECT_EQ(d.input.Focus(), &d.game.Object("QuitButton")) << "Tab wraps from the last to the first";
  // Enter presses the focused QuitButton, which brings up the popup.
  d.Key(SDLK_RETURN);
  EXPECT_TRUE(d.Shown("PopupClose"));
  // Under the popup only its own buttons can be reached, and the focus moves onto them.
  EXPECT_EQ(Names(d.input.Reachable()), (std::vector<std::string>{"CloseOK", "CloseCancel"}));
  // The focus is looked at after a frame is taken; QuitButton now lies under the popup, so it must
  // have moved to the first control still reachable.
  d.input.TakeFrame();
  EXPECT_EQ(d.input.Focus(), &d.game.Object("CloseOK"));
}

// SDL keeps a clipboard of its own once its video is up, with no display at all.
struct OwnClipboard {
  // Tries the drivers in turn and stops at the first that starts. `up` is already false here,
  // since member initialisers run before the constructor's body.
  OwnClipboard() {
    for (const char* driver : {"offscreen", "dummy"})
      if (!up) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        up = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
      }
  }
  // SDL counts subsystem starts, so only one that succeeded is matched with a quit.
  ~OwnClipboard() {
    if (up) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool up = false;
};

// The name input edits as inputs do: the caret moves by the characters a reader sees, Home and
// End, both deletes, select all, copy and paste; each case types, then edits.
TEST(DesktopInput, TheNameInputEditsAtItsCaretByWholeCharacters) {
  struct Step {
    SDL_Keycode key;  // 0: type `text` instead
    Uint16 mod;
    const char* text;
  };
  struct Case {
    const char* typed;
    std::vector<Step> steps;
    const char* want;
  };
  const Step left{SDLK_LEFT, 0, ""}, right{SDLK_RIGHT, 0, ""}, home{SDLK_HOME, 0, ""}, end{SDLK_END, 0, ""},
      back{SDLK_BACKSPACE, 0, ""}, del{SDLK_DELETE, 0, ""}, all{SDLK_a, KMOD_LCTRL, ""}, copy{SDLK_c, KMOD_LCTRL, ""},
      cut{SDLK_x, KMOD_LCTRL, ""}, paste{SDLK_v, KMOD_LCTRL, ""};
  auto type = [](const char* t) { return Step{0, 0, t}; };
  // Some cases turn on one detail. Four Rights over three letters must stop at the end. Left after
  // select all goes to the front, hence "Xabc". End after copying drops the selection; otherwise
  // the paste would replace it and leave "abc". Cut empties the field, so two pastes give
  // "abcabc".
  const Case cases[] = {
      {"abc", {left, type("X")}, "abXc"},
      {"abc", {left, left, back}, "bc"},
      {"abc", {home, del}, "bc"},
      {"abc", {home, type("X"), end, type("Y")}, "XabcY"},
      {"abc", {home, right, right, right, right, type("!")}, "abc!"},
      {"a\U0001F44D\U0001F3FD", {back}, "a"},  // a thumb with its skin tone, at once
      {"\U0001F1F0\U0001F1F7\U0001F1EF\U0001F1F5", {back}, "\U0001F1F0\U0001F1F7"},  // one flag of two
      {"e\u0301x", {home, right, del}, "e\u0301"},         // an accent that follows its letter
      {"\U0001F469\u200D\U0001F4BB!", {left, back}, "!"},  // a joined emoji is one
      {"नमस्ते", {back}, "नमस्"},                             // a vowel sign goes with its letter
      {"abc", {all, type("Z")}, "Z"},
      {"abc", {all, back}, ""},
      {"abc", {all, left, type("X")}, "Xabc"},
      {"abc", {all, copy, end, paste}, "abcabc"},
      {"abc", {all, cut, paste, paste}, "abcabc"},
  };
  // Shared by all the cases; those that paste copy or cut first, so none depends on what an
  // earlier one left there.
  OwnClipboard clipboard;
  ASSERT_TRUE(clipboard.up) << SDL_GetError();
  for (const Case& c : cases) {
    // A new game for each case, so no text, caret or selection carries over.
    Desk d;
    auto& field = d.game.Component<zk::TextInput>();
    d.Click(d.Center("InputField"));
    d.Type(c.typed);
    for (const Step& s : c.steps) {
      if (s.key)
        d.Key(s.key, s.mod);
      else
        d.Type(s.text);
    }
    EXPECT_EQ(field.GetText(), c.want) << c.typed << " with " << c.steps.size() << " steps";
    // The label the player sees must agree with the field's own text after the edits.
    EXPECT_EQ(d.game.Component<GameManager>().inputName->text, c.want) << c.typed;
  }
}

TEST(DesktopInput, PastedLinesComeAsOneLine) {
  OwnClipboard clipboard;
  ASSERT_TRUE(clipboard.up) << SDL_GetError();
  Desk d;
  auto& field = d.game.Component<zk::TextInput>();
  d.Click(d.Center("InputField"));
  // Each break turns into one space: \r\n counts as one break, and so do the tab and the final
  // newline, which leaves a space at the end. The right Ctrl key must paste as the left one does.
  SDL_SetClipboardText("Kim\r\nLee\tPark\n");
  d.Key(SDLK_v, KMOD_RCTRL);
  EXPECT_EQ(field.GetText(), "Kim Lee Park ");
}

// An input method composes (Korean jamo into a syllable, Japanese kana before the kanji are
// chosen): the label shows what is being composed at the caret, the text holds only what is
// committed, and the commit puts it there.
TEST(DesktopInput, WhatAnInputMethodComposesShowsAtTheCaretUntilCommitted) {
  Desk d;
  auto& field = d.game.Component<zk::TextInput>();
  auto& label = *d.game.Component<GameManager>().inputName;
  // Sends what the input method is composing at the moment; each call stands for the whole
  // composition, not for an addition to it.
  auto editing = [&](const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    SDL_strlcpy(e.edit.text, text, sizeof e.edit.text);
    d.input.Handle(e);
  };
  d.Click(d.Center("InputField"));
  d.Type("Kim");
  // Puts the caret between "i" and "m", so composing at the caret can be told from adding at the
  // end.
  d.Key(SDLK_LEFT);
  editing("ㅎ");
  EXPECT_EQ(label.text, "Kiㅎm");
  // The new syllable takes the place of the earlier jamo in the label, while the field still holds
  // plain "Kim".
  editing("하");
  EXPECT_EQ(label.text, "Ki하m");
  EXPECT_EQ(field.GetText(), "Kim");
  // A commit arrives as ordinary text input; it must replace the composed syllable in the label,
  // not stand beside it.
  d.Type("한");
  EXPECT_EQ(field.GetText(), "Ki한m");
  EXPECT_EQ(label.text, "Ki한m");
  editing("にほん");
  editing("");  // dropped by the player: nothing of it stays
  EXPECT_EQ(label.text, "Ki한m");
  EXPECT_FALSE(d.game.Object("txtInputName").ActiveSelf());
}

// Enter has to do what the start button does, including passing the typed name on to GameManager.
TEST(DesktopInput, EnterInTheNameInputPressesStart) {
  Desk d;
  d.Click(d.Center("InputField"));
  d.Type("Ann");
  d.Key(SDLK_RETURN);
  EXPECT_TRUE(d.Shown("GameUI"));
  EXPECT_EQ(d.game.Component<GameManager>().name, "Ann");
}

// One arrow key pressed with the focus on `from` must leave it on `to`; the two are the same where
// nothing lies that way.
struct ArrowCase {
  const char* from;
  SDL_Keycode key;
  const char* to;
};
class Arrows : public ::testing::TestWithParam<ArrowCase> {};
TEST_P(Arrows, MoveTheFocusToTheNeighbourOnScreen) {
  Desk d;
  // The first Tab gives the keyboard a focus, and the loop goes on until it reaches `from`. A new
  // case must name a control Tab can reach, or the loop does not end.
  d.Key(SDLK_TAB);
  while (d.input.Focus() != &d.game.Object(GetParam().from)) d.Key(SDLK_TAB);
  d.Key(GetParam().key);
  ASSERT_NE(d.input.Focus(), nullptr);
  EXPECT_EQ(d.input.Focus()->Name(), GetParam().to);
}
INSTANTIATE_TEST_SUITE_P(
    MainScreen, Arrows,
    ::testing::Values(ArrowCase{"StartButton", SDLK_DOWN, "GuideButton"},
                      ArrowCase{"GuideButton", SDLK_UP, "StartButton"},
                      ArrowCase{"InputField", SDLK_DOWN, "StartButton"},
                      ArrowCase{"StartButton", SDLK_UP, "InputField"}, ArrowCase{"MusicButton", SDLK_RIGHT, "FxButton"},
                      ArrowCase{"FxButton", SDLK_LEFT, "MusicButton"},
                      ArrowCase{"GuideButton", SDLK_DOWN, "MusicButton"},
                      ArrowCase{"StartButton", SDLK_LEFT, "StartButton"},  // nothing there: it stays
                      ArrowCase{"QuitButton", SDLK_DOWN, "InputField"}));

TEST(DesktopInput, ArrowsWalkTheQuestGridByRowsAndColumns) {
  Desk d;
  d.game.ToQuestView();
  // The quest starts with three cards and each right pick adds one, so four picks make seven. The
  // frames after each pick let the next board come up.
  for (int i = 0; i < 4; ++i) {  // a board of seven cards: rows of three
    ASSERT_TRUE(d.game.Game().Select(d.game.Game().Newest()));
    d.game.Frames(61);
  }
  auto center = [&](const zk::SceneObject* n) { return zk::WorldBox(*n).center; };
  const zk::SceneObject* topLeft = nullptr;
  // Finds the highest card, and the leftmost among those level with it. Heights less than one unit
  // apart count as the same row, so small rounding differences do not decide.
  for (zk::SceneObject* c : d.game.Game().QuestCards())
    if (!topLeft || center(c).y < center(topLeft).y - 1 ||
        (std::fabs(center(c).y - center(topLeft).y) < 1 && center(c).x < center(topLeft).x))
      topLeft = c;
  ASSERT_NE(topLeft, nullptr);
  d.Key(SDLK_TAB);
  // Capped at 20 steps, so a card Tab cannot reach fails the check below instead of looping
  // forever.
  for (int i = 0; i < 20 && d.input.Focus() != topLeft; ++i) d.Key(SDLK_TAB);
  ASSERT_EQ(d.input.Focus(), topLeft) << "Tab reaches every card";
  d.Key(SDLK_RIGHT);
  const zk::SceneObject* right = d.input.Focus();
  ASSERT_NE(right, topLeft);
  EXPECT_GT(center(right).x, center(topLeft).x);
  EXPECT_FLOAT_EQ(center(right).y, center(topLeft).y) << "Right stays in the row";
  d.Key(SDLK_DOWN);
  const zk::SceneObject* below = d.input.Focus();
  ASSERT_NE(below, right);
  EXPECT_FLOAT_EQ(center(below).x, center(right).x) << "Down stays in the column";
  EXPECT_GT(center(below).y, center(right).y);
  d.Key(SDLK_RETURN);  // Enter touches the focused card
  // A pause shows that the card took the touch, and the scene's selection must be that same card.
  EXPECT_TRUE(d.game.Component<MemoryController>().isPaused);
  zk::EventSystem* es = d.game.Scene().FindComponent<zk::EventSystem>(true);
  EXPECT_EQ(es->Selected(), below);
}

TEST(DesktopInput, TheFocusComesBackToTheButtonThatOpenedAScreenWhenItCloses) {
  Desk d;
  while (d.input.Focus() != &d.game.Object("GuideButton")) d.Key(SDLK_TAB);
  d.Key(SDLK_RETURN);
  ASSERT_TRUE(d.Shown("GuideUI"));
  // The frame is taken before the focus is checked, both when the guide opens and when it closes;
  // GuideButton is hidden in between and has to be remembered.
  d.input.TakeFrame();
  EXPECT_EQ(d.input.Focus(), &d.game.Object("GuideClose")) << "the guide's only button takes the focus";
  d.Key(SDLK_RETURN);
  ASSERT_TRUE(d.Shown("MainUI"));
  d.input.TakeFrame();
  EXPECT_EQ(d.input.Focus(), &d.game.Object("GuideButton"));
}

// The scene's selection and the keyboard's focus are two things: the game may select a card by
// itself, but only a focus the player moved may be outlined or pressed.
TEST(DesktopInput, WhatTheGameSelectsByItselfIsNotShownNorPressedByEnter) {
  Desk d;
  d.Click(d.Center("StartButton"));
  d.game.Frames(1);
  d.Click({540, 960});  // the memorise view: a touch anywhere starts the quest
  d.game.Frames(40);
  zk::EventSystem* es = d.game.Scene().FindComponent<zk::EventSystem>(true);
  // Without a selection made by the game, the checks below would pass without testing anything.
  ASSERT_TRUE(es && es->Selected());  // the newest card, chosen by the game
  EXPECT_EQ(d.input.Focus(), nullptr) << "the outline would point at the answer";
  d.Key(SDLK_RETURN);
  d.game.Frames(2);
  EXPECT_FALSE(d.game.Component<MemoryController>().isPaused) << "Enter touched a card nobody chose";
}

TEST(DesktopInput, HeldFingersAndTheHeldMouseBecomeTouches) {
  Desk d;
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 1;
  d.input.Handle(f);
  f.tfinger.fingerId = 2;
  d.input.Handle(f);
  EXPECT_EQ(d.input.TakeFrame().touches.size(), 2u);
  // The event still carries finger 2, so that one lifts first and finger 1 after it; each touch is
  // matched by its id.
  f.type = SDL_FINGERUP;
  d.input.Handle(f);
  f.tfinger.fingerId = 1;
  d.input.Handle(f);
  EXPECT_TRUE(d.input.TakeFrame().touches.empty());
  d.Mouse(SDL_MOUSEBUTTONDOWN, {100, 100});
  d.Mouse(SDL_MOUSEMOTION, {130, 90});
  // The press and the motion fall within one frame, so the touch reports the last position and the
  // way moved since the press: 130 - 100 = 30 and 90 - 100 = -10.
  auto frame = d.input.TakeFrame();
  ASSERT_EQ(frame.touches.size(), 1u);
  EXPECT_FLOAT_EQ(frame.touches[0].position.x, 130);
  EXPECT_FLOAT_EQ(frame.touches[0].deltaPosition.x, 30);
  EXPECT_FLOAT_EQ(frame.touches[0].deltaPosition.y, -10);
}

struct PopCase {
  const char* in;
  const char* out;
};
class PopCodePoint : public ::testing::TestWithParam<PopCase> {};
// PopBack shortens the string in place by one UTF-8 character: the second Korean syllable takes 3
// bytes with it and the emoji 4. An empty string stays empty.
TEST_P(PopCodePoint, RemovesAWholeCharacter) {
  std::string s = GetParam().in;
  zk::utf8::PopBack(s);
  EXPECT_EQ(s, GetParam().out);
}
INSTANTIATE_TEST_SUITE_P(Utf8, PopCodePoint,
                         ::testing::Values(PopCase{"abc", "ab"}, PopCase{"김치", "김"}, PopCase{"a😀", "a"},
                                           PopCase{"ä", ""}, PopCase{"", ""}));  // indices name them

}  // namespace
