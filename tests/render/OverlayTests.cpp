// The window's system layer: drawn above the game, it takes the pointer and the Back key first.
#include <gtest/gtest.h>

#include "platform/backend/sdl/DesktopInput.h"
#include "platform/backend/sdl/DesktopServices.h"
#include "platform/backend/sdl/OverlayPermissions.h"
#include "platform/backend/sdl/SystemOverlay.h"
#include "platform/ui/Layout.h"
#include "tests/render/RenderedGame.h"
#include "tests/render/WindowInput.h"
#include "tests/support/Harness.h"

namespace {

constexpr const char* kWrite = "android.permission.WRITE_EXTERNAL_STORAGE";
// The middle of the 1080 by 1920 canvas, a point the dialog covers while it shows.
constexpr zk::Vec2 kMiddle{540, 960};

// A window the size of the canvas: window coordinates are design units.
struct Window {
  // The overlay and the input are both built on the game, so it is declared first: it is
  // constructed before them and destroyed after them.
  zt::RenderedGame game;
  zk::SystemOverlay overlay{game.Sdl(), *zt::SharedFonts()};
  zt::FrameInput input{game};
  Window() {
    input.SetOverlay(&overlay);
    // This replaces the hook RenderedGame installs, which draws the game alone. The game goes
    // first, both because the overlay must lie over it and because LastViewport is the one that
    // draw used.
    game.GetEngine().renderHook = [this] {
      game.Draw();
      overlay.Draw(game.Renderer().LastViewport(), now);
    };
    game.Frames(1);
  }
  // The hook captures this window, so it is cleared before the members it draws with are
  // destroyed.
  ~Window() { game.GetEngine().renderHook = nullptr; }

  void Event(Uint32 type, zk::Vec2 p) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(p.x);
    e.button.y = static_cast<int>(p.y);
    input.Handle(e);
  }
  // The press and the release come before the one frame that follows, so a test reads the pixels
  // and objects as they are after the whole click.
  void Click(zk::Vec2 p) {
    Event(SDL_MOUSEBUTTONDOWN, p);
    Event(SDL_MOUSEBUTTONUP, p);
    game.Frames(1);
  }
  void Escape() { Key(SDLK_ESCAPE); }
  // Sends a key-down with no release, then steps the engine by one sixtieth of a second with the
  // input that TakeFrame collected from it.
  void Key(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    input.Handle(e);
    game.GetEngine().Step(1.0f / 60, input.TakeFrame());
  }
  zk::Vec2 Center(const std::string& name) { return zk::WorldBox(game.Object(name)).center; }
  bool Shown(const std::string& name) { return game.Object(name).ActiveInHierarchy(); }
  // Reads what the last drawn frame left, so a change needs a frame before its colour can be
  // compared.
  zk::Color At(zk::Vec2 design) {
    zk::Vec2 px = game.ToPixels(design);
    return game.Pixel(static_cast<int>(px.x), static_cast<int>(px.y));
  }
  // The clock handed to the overlay. Running game frames does not advance it: a notice's time
  // passes only when a test sets this.
  double now = 0;
};

// The buttons hold a reference to the log, which must outlive the dialog. The back button is an
// index into the buttons, so 0 makes Back answer "Deny".
zk::Dialog TwoButtons(std::vector<std::string>& log) {
  zk::Dialog d;
  d.title = "Allow Zorvik to do something?";
  d.body = "A second line that explains it.";
  d.buttons.push_back({"Deny", [&log] { log.push_back("Deny"); }});
  d.buttons.push_back({"Allow", [&log] { log.push_back("Allow"); }});
  d.backButton = 0;
  return d;
}

TEST(SystemOverlay, ADialogCoversTheGameAndTakesEveryPressUntilAButtonAnswersIt) {
  Window w;
  std::vector<std::string> log;
  zk::Vec2 guide = w.Center("GuideButton");
  // Kept from before the dialog, so that the same pixel shows first that the dialog was drawn and
  // later that it has gone.
  zk::Color before = w.At(kMiddle);
  w.overlay.ShowDialog(TwoButtons(log));
  w.game.Frames(1);
  EXPECT_NE(w.At(kMiddle), before) << "the dialog was not drawn over the game";
  ASSERT_EQ(w.overlay.TopDialogButtons().size(), 2u);

  w.Click(guide);  // beside the dialog's buttons
  EXPECT_FALSE(w.Shown("GuideUI")) << "a press under the dialog reached the game";
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(w.overlay.TopDialogTitle(), "Allow Zorvik to do something?");

  // Down on one button and up on the other is no press of either.
  std::vector<zk::Vec2> buttons = w.overlay.TopDialogButtons();
  w.Event(SDL_MOUSEBUTTONDOWN, buttons[0]);
  w.Event(SDL_MOUSEBUTTONUP, buttons[1]);
  EXPECT_TRUE(log.empty());

  w.Click(buttons[1]);
  EXPECT_EQ(log, std::vector<std::string>{"Allow"});
  // An empty title stands for no dialog being on top.
  EXPECT_EQ(w.overlay.TopDialogTitle(), "");
  EXPECT_EQ(w.At(kMiddle), before) << "the dialog stayed on screen";
  w.Click(guide);
  EXPECT_TRUE(w.Shown("GuideUI")) << "the game takes presses again";
}

TEST(SystemOverlay, BackAnswersTheDialogWithItsBackButtonAndNeverReachesTheGame) {
  Window w;
  std::vector<std::string> log;
  w.overlay.ShowDialog(TwoButtons(log));
  w.game.Frames(1);
  w.Escape();
  EXPECT_EQ(log, std::vector<std::string>{"Deny"});
  EXPECT_FALSE(w.game.Game().QuitRequested()) << "Back on the main screen quits; the dialog had it";
  w.Escape();
  EXPECT_TRUE(w.game.Game().QuitRequested()) << "with the dialog gone Back is the game's again";
}

// A dialog takes every key while it shows: its own focus moves with Tab and the arrows, round
// the ends, Enter and Space press what it rings; the game's focus under it is never reached.
TEST(SystemOverlay, ADialogIsAnsweredByKeyboardAndKeysNeverReachTheGame) {
  struct Case {
    std::vector<std::pair<SDL_Keycode, Uint16>> keys;
    std::vector<std::string> answered;
  };
  // With nothing rung, a forward key starts at the first button and a backward one at the last.
  // Three times Down therefore goes Deny, Allow, Deny, and Left then Up goes Allow, Deny.
  const Case cases[] = {
      {{{SDLK_RETURN, KMOD_NONE}}, {}},  // nothing rung yet: Enter answers nothing
      {{{SDLK_TAB, KMOD_NONE}, {SDLK_RETURN, KMOD_NONE}}, {"Deny"}},
      {{{SDLK_TAB, KMOD_NONE}, {SDLK_RIGHT, KMOD_NONE}, {SDLK_SPACE, KMOD_NONE}}, {"Allow"}},
      {{{SDLK_TAB, KMOD_SHIFT}, {SDLK_KP_ENTER, KMOD_NONE}}, {"Allow"}},
      {{{SDLK_DOWN, KMOD_NONE}, {SDLK_DOWN, KMOD_NONE}, {SDLK_DOWN, KMOD_NONE}, {SDLK_RETURN, KMOD_NONE}}, {"Deny"}},
      {{{SDLK_LEFT, KMOD_NONE}, {SDLK_UP, KMOD_NONE}, {SDLK_RETURN, KMOD_NONE}}, {"Deny"}},
  };
  for (const Case& c : cases) {
    Window w;
    for (int i = 0; i < 4; ++i) w.Key(SDLK_TAB);  // the game's focus on Start
    ASSERT_NE(w.input.Focus(), nullptr);
    // Compared by address after the keys, to show that the focus is still on the very same object.
    const zk::SceneObject* gameFocus = w.input.Focus();
    std::vector<std::string> log;
    w.overlay.ShowDialog(TwoButtons(log));
    w.game.Frames(1);
    for (auto [key, mod] : c.keys) w.Key(key, mod);
    EXPECT_EQ(log, c.answered) << c.keys.size();
    EXPECT_EQ(w.input.Focus(), gameFocus) << "a key under the dialog moved the game's focus";
    EXPECT_TRUE(w.Shown("MainUI")) << "a key under the dialog pressed Start";
    // The dialog stays modal exactly in the case where no key answered it.
    EXPECT_EQ(w.overlay.Modal(), c.answered.empty());
  }
}

// As on a phone, what the player allowed stays allowed at the next start: no dialog asks again.
// What was refused is asked again.
TEST(SystemOverlay, APermissionAllowedStaysAllowedAtTheNextStart) {
  zt::TempHome home;
  const std::filesystem::path file = home.Path() / "state/android-permissions.txt";
  // Refusal must come first, since both passes share one file: a permission saved by an earlier
  // pass would bring up no dialog, and there would be no button to click.
  for (bool allow : {false, true}) {
    Window first;
    zk::OverlayPermissions phone(first.overlay, "Zorvik", 30);
    phone.RememberIn(file);
    phone.RequestUserPermissions({kWrite}, {}, {});
    first.game.Frames(1);
    first.Click(first.overlay.TopDialogButtons().at(allow ? 1 : 0));
    // A second window with its own permissions object stands for the next start. Only the file
    // connects it to the first, so what it knows before asking was read from there.
    Window next;
    zk::OverlayPermissions again(next.overlay, "Zorvik", 30);
    again.RememberIn(file);
    EXPECT_EQ(again.HasUserAuthorizedPermission(kWrite), allow);
    EXPECT_EQ(again.Remembered(), allow ? std::vector<std::string>{kWrite} : std::vector<std::string>{});
    std::vector<std::string> log;
    again.RequestUserPermissions({kWrite}, [&](const std::string& p) { log.push_back("granted " + p); }, {});
    next.game.Frames(1);
    // The two outcomes exclude each other: a remembered permission calls the granted handler with
    // no dialog, while a refused one brings the dialog up and calls nothing until it is answered.
    EXPECT_EQ(again.Showing(), !allow) << "asked again";
    EXPECT_EQ(log.empty(), !allow);
  }
}

TEST(SystemOverlay, ANoticeShowsForItsTimeAndTakesNoInput) {
  Window w;
  w.overlay.ShowNotice("Saved", 2);
  w.game.Frames(1);
  EXPECT_FALSE(w.overlay.Modal());
  w.Click(w.Center("GuideButton"));
  EXPECT_TRUE(w.Shown("GuideUI"));
  // A point 260 units above the bottom edge, at y = 1660, where the notice is drawn.
  zk::Vec2 toast{540, 1920 - 260};
  zk::Color shown = w.At(toast);
  // The notice was first drawn at time 0 and lasts 2 seconds, so at 2.5 it must be gone from the
  // next frame.
  w.now = 2.5;
  w.game.Frames(1);
  EXPECT_NE(w.At(toast), shown) << "the notice outlived its time";
}

TEST(SystemOverlay, ThePhonesPermissionDialogAsksAndItsAnswerReachesTheHandlers) {
  // Button 0 refuses and button 1 allows. The log must hold exactly one entry, which proves that
  // the other handler was not called as well.
  struct Case {
    size_t button;
    const char* handler;
    bool grantedAfter;
  } cases[] = {{0, "denied", false}, {1, "granted", true}};
  for (const Case& c : cases) {
    Window w;
    zk::OverlayPermissions phone(w.overlay, "Zorvik", 30);
    std::vector<std::string> log;
    phone.RequestUserPermissions(
        {kWrite}, [&](const std::string& p) { log.push_back("granted " + p); },
        [&](const std::string& p) { log.push_back("denied " + p); });
    w.game.Frames(1);
    EXPECT_EQ(w.overlay.TopDialogTitle(), "Allow Zorvik to access photos, media and files on your device?");
    w.Click(w.overlay.TopDialogButtons().at(c.button));
    EXPECT_EQ(log, std::vector<std::string>{std::string(c.handler) + " " + kWrite});
    EXPECT_EQ(phone.HasUserAuthorizedPermission(kWrite), c.grantedAfter);
    EXPECT_FALSE(phone.Showing());
  }
}

}  // namespace

namespace {

TEST(SystemOverlay, ATextDrawnFirstTakesTheHeightItsLinesAreCountedAt) {
  // Drawing a text keeps its count of lines, so that its height is not wrapped for again: the
  // heights must be those a painter that only counts finds.
  zt::RenderedGame game(540, 960);
  game.Draw();
  const zk::render::Viewport view = game.Renderer().LastViewport();
  // Each painter has its own cache, so the counting one cannot pick up a line count that the
  // drawing one stored.
  zk::render::TextureCache drawn, counted;
  zk::OverlayPainter drawing(game.Sdl(), *zt::SharedFonts(), drawn, view, 1);
  zk::OverlayPainter counting(game.Sdl(), *zt::SharedFonts(), counted, view, 1);
  struct Case {
    const char* text;
    float width, size;
    bool bold;
  };
  int wrapped = 0;
  for (const Case& c :
       {Case{"Simulated ad network: no real ad is ever shown", 300, 40, false},
        Case{"Simulated ad network: no real ad is ever shown", 300, 40, true},
        Case{"This is a test ad (320 x 50)", 900, 44, true}, Case{"Test Ad", 80, 20, true}, Case{"", 400, 40, false},
        Case{"Two\nparagraphs, the second of them long enough to wrap", 420, 42, false}}) {
    const float height = counting.TextHeight(c.text, c.width, c.size, c.bold);
    EXPECT_EQ(drawing.Text(c.text, 540, 100, c.width, c.size, {0, 0, 0, 255}, c.bold), height) << c.text;
    // Asked after Text has drawn the same string, so this checks the height that comes from the
    // kept count.
    EXPECT_EQ(drawing.TextHeight(c.text, c.width, c.size, c.bold), height) << c.text;
    // Counts texts taller than one and a half lines, taking a line as 1.3 times the size. At size
    // 40 the limit is 78: one line of 52 stays below it, two lines of 104 pass.
    wrapped += height > c.size * 1.3f * 1.5f;
  }
  // Without enough wrapped texts the heights could agree merely because each text had a single
  // line.
  EXPECT_GE(wrapped, 3) << "texts of several lines among them";
}

TEST(DesktopServices, TheLaunchOptionsOverrideTheMachinesLanguageAndNetwork) {
  // No option is set on this one, so it gives the machine's own answers, whatever they are where
  // the test runs.
  zk::DesktopServices machine(zk::HostPaths{}, "com.zorvik.memory");
  const std::string fromLocale = machine.DeviceLanguage();
  const zk::Reachability fromInterfaces = machine.NetworkReachability();
  struct Case {
    std::optional<std::string> language;
    std::optional<zk::Reachability> network;
  } cases[] = {{"Korean", zk::Reachability::NotReachable},
               {"Japanese", zk::Reachability::ViaCarrierDataNetwork},
               {std::nullopt, std::nullopt}};
  for (const Case& c : cases) {
    zk::DesktopServices s(zk::HostPaths{}, "com.zorvik.memory");
    s.deviceLanguage = c.language;
    s.network = c.network;
    // An option that is set must win. The last case sets neither, so value_or falls back to the
    // machine's answers.
    EXPECT_EQ(s.DeviceLanguage(), c.language.value_or(fromLocale));
    EXPECT_EQ(s.NetworkReachability(), c.network.value_or(fromInterfaces));
  }
}

}  // namespace
