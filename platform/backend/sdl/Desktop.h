#pragma once
// The game in a desktop window. Its parts, in the order a run takes them: open the window, wire
// the services, start the recording, then frames and rests until the game quits or the window is
// closed. A loop that is not ours (a browser's) calls Frame() alone and rests in its own way.
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "platform/ads/SimulatedNetwork.h"
#include "platform/backend/Launch.h"
#include "platform/backend/sdl/DesktopInput.h"
#include "platform/backend/sdl/DesktopServices.h"
#include "platform/backend/sdl/OverlayPermissions.h"
#include "platform/backend/sdl/OverlayShare.h"
#include "platform/backend/sdl/Recorder.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/SystemOverlay.h"
#include "platform/input/ScreenSpace.h"
#include "platform/render/PresentGate.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SoftwareCameras.h"
#include "platform/screenshot/ScreenshotPackage.h"
#include "platform/services/AppServices.h"

namespace zk {

struct DesktopOptions {
  // What the machine reports unless the profile says otherwise (the launch options); the phone
  // simulated in the window shows its permission dialog, asked for real.
  DeviceProfile device;
  // Fills the clips with their samples; run off the main thread once audio is open, so the
  // window shows at once and nothing is made when no sound can be heard. Asked to stop when the
  // window goes.
  std::function<void(std::stop_token)> prepareSounds = {};
  // Write the play to this file as a driver script (see docs/recording.md), opening it with
  // these launch options and those the window finds (language, network, clock, screen).
  std::string record = {};
  // "software", "accelerated", or empty for what suits the machine.
  std::string renderer = {};
  std::vector<std::string> launchWords = {};
  // A host with ways of its own out of the game (a browser page: its share sheet, clipboard and
  // tabs) hands them in; the window's own (its sheet, SDL's clipboard, the link opener) serve
  // where one is unset.
  ShareActions system = {};
};

// Whether a window can open here: a display is named, or SDL is told which video driver to use.
// Asked before SDL starts, so that with no display one line of the game's own says what to do.
bool DisplayAvailable();
// The line that says so, and what runs instead: "no display to open a window on (why): run ...".
std::string NoDisplayLine(const std::string& app, const std::string& why);

// SDL's window and renderer; SDL itself goes last.
struct SdlWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~SdlWindow();
};

// Wakes the window from its rest, from any thread: one event waits in the queue at most.
class Waker {
 public:
  Waker();
  void Wake();
  // True for its own event, which the window takes out of the queue.
  bool Took(const SDL_Event& e);

 private:
  uint32_t type_;
  std::atomic<bool> pending_{false};
};

class DesktopHost {
 public:
  DesktopHost(const LaunchSettings& settings, const DesktopOptions& options);
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  // The whole run: the process's exit code. With no window to be had it says why on standard
  // error and returns 2 (no display to be had) or 1.
  int Run();

  // The window, the services wired to it, the recording and the game: 0 once all are up, or the
  // exit code.
  int Open();
  // One frame: the window's events, the game's step, the present. It never waits. False once the
  // game quit or the window was closed.
  bool Frame();
  // Sleeps until the next frame is due: input, a due call or sequence, the caret's next flip, the
  // overlay's next refresh, or work from another thread (which wakes it).
  void Rest();
  // The end of a run: the recording's last lines.
  void Close();
  // Seconds until the next frame is due, none when only input can bring one, 0 for at once. A
  // loop that is not ours (a browser's) rests this long in its own way.
  std::optional<double> RestFor() const;
  ads::SimulatedNetwork& Network() { return network_; }
  SdlAudioOutput& Audio() { return audio_; }
  SDL_Window* Window() const { return sdl_.window; }
  Engine& GetEngine() { return app_->GetEngine(); }
  // A rest taken by that loop: time that passed, all of which the next step counts.
  void Rested(double seconds) { rested_ = seconds; }

 private:
  int OpenWindow();
  void WireServices();
  void StartRecording();
  void TakeGame();
  void HandleEvent(const SDL_Event& e);
  void Draw();
  void Presented();
  void SetScreen(Vec2 pixels);
  ScreenSpace Space() const;
  std::unique_ptr<AppInstance> Build();

  const LaunchSettings& settings_;
  const DesktopOptions& options_;
  const bool recording_;
  Recorder recorder_;
  std::unique_ptr<DesktopLog> log_;
  struct SinkReset {
    ~SinkReset() { SetLogSink(nullptr); }
  } sinkReset_;    // once everything that may log has gone
  SdlWindow sdl_;  // before what holds SDL textures, so that it goes after them
  // SDL connects to the display before any member below starts a thread (the ad network does).
  struct SdlStart {
    SdlStart();
    bool up = false;
    bool xAlone = false;
    std::string error;
  } sdlStart_;
  SdlAudioOutput audio_;
  DesktopServices services_;
  ads::SimulatedNetwork network_;
  std::shared_ptr<render::FontSet> fonts_;
  std::unique_ptr<SystemOverlay> overlay_;
  // Captures draw the same scene with the same fonts into targets of their own.
  std::unique_ptr<render::SoftwareCameras> cameras_;
  std::unique_ptr<FileScreenshots> screenshots_;
  std::unique_ptr<OverlayShareSheet> shareSheet_;
  std::unique_ptr<OverlayPermissions> phone_;
  LaunchSettings launch_;  // the building thread's until it is done
  std::future<std::unique_ptr<AppInstance>> building_;
  std::unique_ptr<render::SceneRenderer> renderer_;
  std::unique_ptr<AppInstance> app_;
  std::unique_ptr<DesktopInput> input_;
  // The game steps every frame; the window draws and presents only what changed.
  render::PresentGate gate_;
  Waker waker_;
  bool drawn_ = false;
  double overlayDrawn_ = -1;
  uint64_t adsSeen_ = ~uint64_t{0};
  uint64_t last_ = 0;  // the performance counter at the last step
  double rested_ = 0;  // seconds the last rest took
  bool held_ = false;  // fingers down in the last frame: the pinch reads them every frame
  uint32_t frameStart_ = 0;
  bool shown_ = false;
  uint32_t shownAt_ = 0;       // while pictures decoded ahead may wait for their first frame
  double drawnSinceTrim_ = 0;  // pixels
};

}  // namespace zk
