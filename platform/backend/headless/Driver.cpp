/*
 * Plays a script of commands against the game without a window and turns the outcome into an exit
 * code. Run reads the lines, RunLine splits them and launches the app at the first real command,
 * and Execute picks the handler. Touches and the Back key gather in nextInput_ until the next
 * frame takes them, while other input is dispatched at once. A bad line travels as a ScriptError,
 * mostly thrown by Expect, up to RunLine, which reports it and stops the run. The services,
 * permissions and ad network belong to the driver, so what a script sets there lasts across a
 * restart.
 */
#include "platform/backend/headless/Driver.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "platform/backend/headless/Script.h"
#include "platform/backend/headless/ScriptPlay.h"
#include "platform/base/Escape.h"
#include "platform/core/Registry.h"
#include "platform/input/ScreenSpace.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/SceneRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/TextInput.h"

namespace zk {
namespace {

// The most frames one `frames` or `wait` line runs: over four hours of script time.
constexpr int kMaxFrames = 1'000'000;

// Throws `why` as a ScriptError when the check fails. The message is built before the call even
// when the check passes, so what it reads must be valid in both cases.
void Expect(bool ok, const std::string& why) {
  if (!ok) throw ScriptError(why);
}

// A clip argument names one of the target's clip fields, as the platform lines name clips.
std::optional<const AudioClip*> ClipNamed(const ClassInfo& info, const Component& target, const std::string& word) {
  // The optional tells a name that was not found from a name whose clip is null. When two fields
  // share a key, the first in field order wins.
  for (const FieldInfo& f : info.fields)
    if (f.clips)
      for (const auto& [key, clip] : f.clips(target))
        if (key == word) return clip;
  return std::nullopt;
}

}  // namespace

// config_ is the first member, so the other initialisers can read it; the parameter `config` has
// been moved from by then.
Driver::Driver(HeadlessConfig config, std::FILE* out, std::ostream& err)
    : config_(std::move(config)),
      out_(out),
      err_(err),
      output_(out),
      permissions_(config_.device.sdk),
      cameras_(nullptr, config_.device.language.value_or("English")),
      network_(ads::SimulatedNetwork::Clock::Script, config_.launch.adsAppId) {
  const DeviceProfile& device = config_.device;
  services_.deviceLanguage = device.language.value_or("English");
  services_.network = device.network.value_or(Reachability::ViaLocalAreaNetwork);
  services_.android = device.android;
  for (const std::string& g : device.grants) permissions_.SetGranted(g, true);
  // Read once per driver. Now() combines this start with the script seconds, so the game's clock
  // follows the script and a restart does not read the real clock again.
  services_.clockStart = SecondsFromLocalTime(device.clock ? *device.clock : RealLocalTime());
  services_.cachePath = config_.launch.paths.cache.string();
  services_.picturesPath = config_.launch.paths.pictures.string();
  services_.storageRoot = config_.launch.paths.home;
  // The phone's gallery is its shared storage's Pictures, the desktop's the user's pictures.
  screenshots_ =
      std::make_unique<FileScreenshots>(device.android ? "/storage/emulated/0/Pictures" : services_.picturesPath);
  // On a phone this is a path as the app sees it. HostPath maps it below storageRoot, because it
  // starts with /storage/.
  services_.persistentDataPath = device.android ? "/storage/emulated/0/Android/data/" + device.packageId + "/files"
                                                : config_.launch.paths.data.string();
  // The sink points into this object, so the destructor has to take it away again.
  SetLogSink(&output_);
}

// The app goes first, while output_ still exists and, unless a bad line removed it, is still the
// sink for what the teardown logs. Left to the members' own destruction, the app would go after
// the sink was cleared.
Driver::~Driver() {
  app_.reset();
  std::fflush(out_);
  SetLogSink(nullptr);
}

// Needs a launched app: app_ is null before Launch and after Shutdown.
Engine& Driver::GetEngine() { return app_->GetEngine(); }

// Starts a fresh app on the services that outlive it. The quit mark and any input gathered for the
// previous app are dropped first, so neither reaches the new one.
void Driver::Launch() {
  appQuit_ = false;
  nextInput_ = {};
  settings_ = config_.launch;  // the app keeps a reference to it
  LaunchSettings& settings = settings_;
  // A recording's preferences stand for the store it started from: the first launch only.
  if (auto prefs = std::exchange(startPrefs_, std::nullopt))
    settings.prefsOpened = [values = std::move(*prefs)](PreferenceStore& store) {
      // Clearing first makes the script's preferences the whole content of the store. A script
      // with no pref line does not install this step, so nothing is cleared here.
      store.Clear();
      for (const auto& [key, value] : values) {
        if (auto* i = std::get_if<int32_t>(&value))
          store.SetInt(key, *i);
        else if (auto* f = std::get_if<float>(&value))
          store.SetFloat(key, *f);
        else
          store.SetString(key, std::get<std::string>(value));
      }
    };
  // A desktop gets a null pointer in place of the permissions, and the screenshots object stays
  // owned by the driver.
  app_ = std::make_unique<AppInstance>(settings, services_, audio_, config_.device.android ? &permissions_ : nullptr,
                                       MediaServices{&cameras_, nullptr, screenshots_.get()}, &network_);
  FitCanvas();
}

// The canvas is drawn letterboxed in the screen, as in a window: a picture of the screen (a
// capture, a share) is of the canvas, so that a recording of a window of any shape replays to
// the same pictures.
void Driver::FitCanvas() {
  // Both sizes come from the engine, so this has to run after a launch and again after a change of
  // screen size.
  Engine& engine = GetEngine();
  const Vec2 screen = engine.ScreenSize();
  const render::Viewport fit =
      render::FitDesign(static_cast<int>(screen.x), static_cast<int>(screen.y), engine.GetScene().CanvasSize());
  engine.SetCanvasPixels({static_cast<float>(fit.w), static_cast<float>(fit.h)});
}

// Runs the quit step while the app is still whole, then frees it. Without an app only the
// permission requests are dropped.
void Driver::Shutdown() {
  if (app_) app_->Quit();
  app_.reset();
  // Done after the app is gone, so a request made during its quit step cannot be answered after a
  // restart.
  permissions_.DropRequests();
}

// Returns true when the line was a set-up line and is used up. False means it is the first
// command: the app launches and the line then runs as usual. That includes the other ads lines,
// such as `ads close`.
bool Driver::Preamble(const std::vector<std::string>& w) {
  if (w[0] == "launch") return true;  // its options were read with the command line
  // The ad network outlives the launch: what it is told first holds for the start-up loads too.
  if (w[0] == "ads" && w.size() >= 2 && (w[1] == "fill" || w[1] == "fail" || w[1] == "latency" || w[1] == "empty")) {
    Ads(w);
    return true;
  }
  if (w[0] != "pref") return false;
  Expect(w.size() == 4, "pref KEY int|float|text VALUE");
  // Made at the first pref line, so an unset value still means that the script gave no
  // preferences.
  if (!startPrefs_) startPrefs_.emplace();
  if (w[2] == "int") {
    int n = 0;
    Expect(ParseInt(w[3], n), "pref " + w[1] + ": not a whole number: " + w[3]);
    startPrefs_->emplace_back(w[1], int32_t{n});
  } else if (w[2] == "float") {
    float f = 0;
    Expect(ParseFloat(w[3], f), "pref " + w[1] + ": not a number: " + w[3]);
    startPrefs_->emplace_back(w[1], f);
  } else {
    Expect(w[2] == "text", "pref KEY int|float|text VALUE");
    startPrefs_->emplace_back(w[1], w[3]);
  }
  return true;
}

// Turns a LaunchError into a message and false, which Run answers with exit code 2. Other
// exceptions pass through.
bool Driver::TryLaunch() {
  try {
    Launch();
  } catch (const LaunchError& e) {
    // Flushed before the error is written, so the two keep their order when both streams go to the
    // same place.
    std::fflush(out_);
    err_ << OptionErrorLine(config_.launch.app.name, e.Reason()) << "\n";
    return false;
  }
  return true;
}

// Reads the next line into `line`, with End when the script has no more. A ScriptReadError is
// reported under the app's name with no line number, a ScriptError with the number; both stop the
// run.
Driver::LineStep Driver::ReadLine(ScriptReader& script, std::string& line, long long lineNo) {
  try {
    return script.Next(line) ? LineStep::Next : LineStep::End;
  } catch (const ScriptReadError& e) {
    std::fflush(out_);
    err_ << config_.launch.app.name << ": " << ReasonLine(e.Reason()) << "\n";
  } catch (const ScriptError& e) {
    std::fflush(out_);
    err_ << "error: line " << lineNo << ": " << ReasonLine(e.Reason()) << "\n";
  }
  return LineStep::Stop;
}

// The app launches at the first command, after the lines that set up how it starts.
Driver::LineStep Driver::RunLine(const std::string& line, long long lineNo, bool& launched) {
  // The # is looked for in the raw line and only as its first character after blanks, so a #
  // further along belongs to a word.
  size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos || line[first] == '#') return LineStep::Next;
  try {
    auto words = SplitScriptLine(line);
    if (words.empty()) return LineStep::Next;
    if (!launched) {
      if (Preamble(words)) return LineStep::Next;
      // The line that causes the launch is not used up by it: it goes on below as the first
      // command. A script holding just `quit` therefore launches the app and shuts it down.
      launched = true;
      if (!TryLaunch()) return LineStep::Stop;
    } else if (words[0] == "launch" || words[0] == "pref") {
      throw ScriptError(words[0] + " belongs before the first command");
    }
    if (words[0] == "quit") {
      Expect(words.size() == 1, "wrong number of words for quit");
      return LineStep::End;
    }
    // Once the game has quit by itself, lines are passed over without a look at their command, so
    // even an unknown one is accepted here. `quit` is handled above and still ends the script.
    if (appQuit_ && words[0] != "restart") return LineStep::Next;
    Execute(words);
    HandleQuitRequest();
  } catch (const ScriptError& e) {
    // The run stops here: what the quit step would print must not follow the bad line.
    SetLogSink(nullptr);
    std::fflush(out_);
    err_ << "error: line " << lineNo << ": " << ReasonLine(e.Reason()) << "\n";
    return LineStep::Stop;
  }
  return LineStep::Next;
}

int Driver::Run(ScriptReader& script) {
  // Written before any line is read, so a run that stops at its first line still shows its seed.
  output_.Write('P', "seed " + std::to_string(config_.launch.seed));
  bool launched = false;
  std::string line;
  // The count goes up with every read, blank and comment lines included, so an error names the
  // line as it stands in the script.
  for (long long lineNo = 1;; ++lineNo) {
    LineStep step = ReadLine(script, line, lineNo);
    if (step == LineStep::Next) step = RunLine(line, lineNo, launched);
    // Leaves without Shutdown, so no quit step runs here; the destructor frees the app.
    if (step == LineStep::Stop) return 2;
    if (step == LineStep::End) break;
  }
  // A script without a command still launches the app and quits it.
  if (!launched && !TryLaunch()) return 2;
  Shutdown();
  std::fflush(out_);
  return 0;
}

// Picks the handler by the first word. RunLine calls this with an app in place and at least one
// word, and the handlers rely on both.
void Driver::Execute(const std::vector<std::string>& w) {
  const std::string& cmd = w[0];
  // Counts the words after the command: `dump` with a range of 0 to 1 allows one or two words in
  // all. The list is not empty here, so the subtraction cannot wrap.
  auto arity = [&](size_t min, size_t max) {
    Expect(w.size() - 1 >= min && w.size() - 1 <= max, "wrong number of words for " + cmd);
  };
  if (cmd == "frames") {
    arity(1, 1);
    int n = 0;
    Expect(ParseInt(w[1], n) && n >= 0, "frames wants a whole number, not '" + w[1] + "'");
    Expect(n <= kMaxFrames, "frames runs at most " + std::to_string(kMaxFrames) + " frames, not " + w[1]);
    RunFrames(n);
  } else if (cmd == "wait") {
    arity(1, 1);
    float s = 0;
    // A NaN would fail here too, since comparing it with zero gives false.
    Expect(ParseFloat(w[1], s) && s >= 0, "wait wants seconds, not '" + w[1] + "'");
    // Compared before the conversion: a count past the range of the integer would be undefined.
    double frames = script::FramesFor(static_cast<double>(s));
    // The limit is shown in whole seconds at 60 frames a second: 1000000 / 60 gives 16666.
    Expect(frames <= kMaxFrames, "wait runs at most " + std::to_string(kMaxFrames) + " frames (" +
                                     std::to_string(kMaxFrames / 60) + " s), not " + w[1] + " s");
    RunFrames(static_cast<long long>(frames));
  } else if (cmd == "call") {
    Call(w);
  } else if (cmd == "press") {
    arity(1, 1);
    Press(w[1]);
  } else if (cmd == "type") {
    arity(1, 1);
    auto* input = GetEngine().GetScene().FindComponent<TextInput>();
    Expect(input, "the scene has no name input");
    // The text goes straight to the component, not through Dispatch as key events.
    input->SetText(w[1]);
  } else if (cmd == "key") {
    arity(1, 1);
    std::optional<NavKey> key = NavKeyFromWord(w[1]);
    Expect(key.has_value(),
           "key wants escape, tab, shift-tab, up, down, left, right, enter or backspace, not '" + w[1] + "'");
    Dispatch({InputEvent::Kind::Key, {}, *key, {}});
  } else if (cmd == "pointer") {
    Pointer(w);
  } else if (cmd == "screen") {
    arity(1, 1);
    Screen(w[1]);
  } else if (cmd == "select") {
    arity(1, 1);
    Select(w[1]);
  } else if (cmd == "touch") {
    Touch(w);
  } else if (cmd == "set") {
    SetCommand(w);
  } else if (cmd == "answer") {
    arity(1, 1);
    Expect(w[1] == "grant" || w[1] == "deny", "answer grant or answer deny");
    Expect(permissions_.Answer(w[1] == "grant"), "no permission request is showing");
  } else if (cmd == "ads") {
    Ads(w);
  } else if (cmd == "dump") {
    arity(0, 1);
    Dump(w.size() > 1 ? w[1] : "");
  } else if (cmd == "restart") {
    arity(0, 0);
    // The old app runs its quit step and is freed before the new one is built, so two never live
    // at once. Launch then clears appQuit_, which ends the skipping of lines.
    Shutdown();
    Launch();
  } else if (cmd == "reload-scene") {
    arity(0, 0);
    app_->ReloadScene();
  } else {
    throw ScriptError("unknown command '" + cmd + "'");
  }
}

// Stops early when the game asks to quit, so `frames 100` may run fewer frames.
void Driver::RunFrames(long long count) {
  for (long long i = 0; i < count && !appQuit_; ++i) {
    // The exchange empties nextInput_, so input lasts one frame: after a touch line, `frames 3`
    // gives the touch to the first frame and empty input to the other two.
    script::StepFrame(GetEngine(), services_, network_, std::exchange(nextInput_, {}));
    HandleQuitRequest();
  }
}

// Called after each frame and after each executed command. app_ is tested before GetEngine, which
// would dereference null, and appQuit_ makes later calls return early until a restart.
void Driver::HandleQuitRequest() {
  // The game asked to quit (a button between frames, or the Back key in a frame): its quit step
  // runs and the script waits for a restart.
  if (appQuit_ || !app_ || !GetEngine().QuitRequested()) return;
  app_->Quit();
  appQuit_ = true;
}

// Runs an operation by name: `call A.B 3` finds class A in the registry, its public operation B
// and the scene's component A, then turns 3 into the kind the parameter declares. The checks on
// the line come before the operation is called, so a bad argument leaves the game unchanged.
void Driver::Call(const std::vector<std::string>& w) {
  Expect(w.size() >= 2, "call wants COMPONENT.OPERATION");
  size_t dot = w[1].find('.');
  Expect(dot != std::string::npos, "call wants COMPONENT.OPERATION, not '" + w[1] + "'");
  std::string cls = w[1].substr(0, dot), opName = w[1].substr(dot + 1);
  const ClassInfo* info = Registry::Get().Find(cls);
  Expect(info, "unknown component " + cls);
  const OperationInfo* op = info->FindOperation(opName);
  Expect(op && op->isPublic, cls + " has no public operation " + opName);
  Component* target = GetEngine().GetScene().FindComponent(cls);
  Expect(target, "the scene holds no " + cls);
  // `call` and the operation's name take the first two words; the rest must match the parameters
  // one for one.
  Expect(w.size() - 2 == op->params.size(), opName + " takes " + std::to_string(op->params.size()) + " argument(s)");
  std::vector<Value> args;
  for (size_t i = 0; i < op->params.size(); ++i) {
    const std::string& word = w[i + 2];
    ArgKind kind = op->params[i];
    bool ok = true;
    // Each case that gets through adds one value, so args stays in step with op->params. A failed
    // parse adds its value as well, but the check after the switch throws before the operation can
    // see it.
    switch (kind) {
      case ArgKind::Bool: {
        bool b = false;
        ok = ParseBool(word, b);
        args.emplace_back(b);
        break;
      }
      case ArgKind::Int: {
        int n = 0;
        ok = ParseInt(word, n);
        args.emplace_back(n);
        break;
      }
      case ArgKind::Float: {
        float f = 0;
        ok = ParseFloat(word, f);
        args.emplace_back(f);
        break;
      }
      case ArgKind::String: args.emplace_back(word); break;
      case ArgKind::Object: {
        SceneObject* obj = GetEngine().GetScene().FindObject(word);
        Expect(obj, "unknown object " + word);
        args.emplace_back(obj);
        break;
      }
      case ArgKind::Clip: {
        std::optional<const AudioClip*> clip = ClipNamed(*info, *target, word);
        Expect(clip.has_value(), cls + " holds no clip " + word);
        args.emplace_back(*clip);
        break;
      }
    }
    Expect(ok, "argument " + std::to_string(i + 1) + " of " + opName + " must be " + std::string(ArgKindName(kind)));
  }
  // The operation may itself refuse and return a reason, which is then reported like any other bad
  // line.
  if (auto refused = op->Call(*target, args)) throw ScriptError(*refused);
}

// Presses a button by the name of its object, where Pointer goes by a place on the screen.
void Driver::Press(const std::string& objectName) {
  SceneObject* obj = GetEngine().GetScene().FindObject(objectName);
  Expect(obj, "unknown object " + objectName);
  Expect(obj->GetComponent<Button>(), objectName + " has no button");
  script::Press(*obj);
}

void Driver::Select(const std::string& which) {
  // The game says what the word stands for; the driver only touches it.
  Scene::Resolved target = script::Resolve(GetEngine().GetScene(), "select", which);
  // Unlike Press, this does not ask for a Button. A word that resolves to no object stops the run
  // with the reason that Resolve gave.
  Expect(target.object, target.error);
  script::Press(*target.object);
}

void Driver::Touch(const std::vector<std::string>& w) {
  Expect(w.size() >= 2, "touch wants X,Y,DX,DY");
  InputFrame& in = nextInput_;
  // A touch line replaces the touches still waiting, so touches meant for the same frame belong on
  // one line. A waiting Back key is kept.
  in.touches.clear();
  for (size_t i = 1; i < w.size(); ++i) {
    float v[4];
    size_t start = 0;
    // A comma must follow the first three numbers and must not follow the fourth: `1,2,3` fails at
    // k = 2 and `1,2,3,4,5` at k = 3.
    for (int k = 0; k < 4; ++k) {
      size_t comma = w[i].find(',', start);
      std::string part = w[i].substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      Expect(ParseFloat(part, v[k]) && (k == 3 ? comma == std::string::npos : comma != std::string::npos),
             "a touch is X,Y,DX,DY, not '" + w[i] + "'");
      start = comma + 1;
    }
    in.touches.push_back({{v[0], v[1]}, {v[2], v[3]}});
  }
}

// Between two frames, as every command acts; the Back key holds in the next frame.
void Driver::Dispatch(InputEvent e) {
  // A frame made for this one event, apart from nextInput_, so touches that are waiting are not
  // sent along with it.
  InputFrame events{{std::move(e)}, {}, false};
  GetEngine().DispatchInput(events);
  // Set but not cleared here, so a later event before the same frame cannot undo a Back key.
  if (events.escapeDown) nextInput_.escapeDown = true;
}

// The window's mouse button, in screen pixels: the canvas stretched over the screen, as a recording
// wrote them.
void Driver::Pointer(const std::vector<std::string>& w) {
  Expect(w.size() == 3 && (w[1] == "down" || w[1] == "up"), "pointer down|up X,Y");
  size_t comma = w[2].find(',');
  float x = 0, y = 0;
  Expect(comma != std::string::npos && ParseFloat(w[2].substr(0, comma), x) && ParseFloat(w[2].substr(comma + 1), y),
         "a point is X,Y, not '" + w[2] + "'");
  // The event carries canvas coordinates, so the point is converted first. The space is built anew
  // for each line because a screen command may have changed the size.
  ScreenSpace space = ScreenSpace::Stretched(GetEngine().ScreenSize(), GetEngine().GetScene().CanvasSize());
  InputEvent::Kind kind = w[1] == "down" ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
  Dispatch({kind, space.DesignOfScreen({x, y}), {}, {}});
}

void Driver::Screen(const std::string& size) {
  size_t x = size.find('x');
  int w = 0, h = 0;
  // The tests run from left to right, so the sizes are compared only once both have parsed. Each
  // side must lie between 1 and 16384.
  Expect(x != std::string::npos && ParseInt(size.substr(0, x), w) && ParseInt(size.substr(x + 1), h) && w > 0 &&
             h > 0 && w <= 16384 && h <= 16384,
         "screen wants WIDTHxHEIGHT in pixels, not '" + size + "'");
  GetEngine().SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
  // The canvas's pixel size follows from the screen's, so it would be stale without this.
  FitCanvas();
}

// Network and permission settings are kept in the driver and last across a restart. A field is set
// on the component in the current scene.
void Driver::SetCommand(const std::vector<std::string>& w) {
  Expect(w.size() >= 2, "set what?");
  if (w[1] == "network") {
    Expect(w.size() == 3, "set network none|lan|mobile");
    std::optional<Reachability> network = NetworkFromWord(w[2]);
    Expect(network.has_value(), "network must be none, lan or mobile, not '" + w[2] + "'");
    services_.network = *network;
  } else if (w[1] == "permission") {
    Expect(w.size() == 4 && (w[3] == "granted" || w[3] == "denied"), "set permission NAME granted|denied");
    permissions_.SetGranted(w[2], w[3] == "granted");
  } else if (w[1] == "field") {
    Expect(w.size() == 4, "set field COMPONENT.FIELD[.PROPERTY] VALUE");
    const std::string& path = w[2];
    size_t dot = path.find('.');
    Expect(dot != std::string::npos, "set field wants COMPONENT.FIELD");
    // The field ends where a property ('.') or an element of a list ('[') begins, as in a dump key.
    size_t end = path.find_first_of(".[", dot + 1);
    // With `A.list[2]`, dot is 1 and end is 6, so the class is A and the field is the four
    // characters `list`. Without a property or element, end is npos and the field takes the rest.
    std::string cls = path.substr(0, dot);
    std::string fieldName = path.substr(dot + 1, end == std::string::npos ? std::string::npos : end - dot - 1);
    const ClassInfo* info = Registry::Get().Find(cls);
    Expect(info, "unknown component " + cls);
    const FieldInfo* field = info->FindField(fieldName);
    Expect(field, cls + " has no field " + fieldName);
    Component* target = GetEngine().GetScene().FindComponent(cls);
    Expect(target, "the scene holds no " + cls);
    SetResult err;
    if (end == std::string::npos) {
      // A whole field must be marked as a setting and have a setter, while a part of one needs
      // just setProperty.
      Expect(field->setting && field->set, cls + "." + fieldName + " is not a setting");
      err = field->set(*target, w[3]);
    } else {
      Expect(static_cast<bool>(field->setProperty), cls + "." + fieldName + " has no properties");
      // A dot is dropped but a bracket is kept: `A.pos.x` passes `x` and `A.list[2]` passes `[2]`,
      // so the two forms stay distinct.
      err = field->setProperty(*target, path.substr(path[end] == '.' ? end + 1 : end), w[3]);
    }
    // An unset result means that the value was taken.
    if (err) throw ScriptError(*err);
  } else {
    throw ScriptError("unknown setting '" + w[1] + "'");
  }
}

// Serves the running script and, for fill, fail, empty and latency, the lines before the launch
// too, so those four must not touch the app. event, close and reward reach the network through
// OnNetworkThread.
void Driver::Ads(const std::vector<std::string>& w) {
  Expect(w.size() >= 2, "ads what?");
  const std::string& sub = w[1];
  // `n` counts the words after the subcommand: `ads fill on` has n = 1 and three words in all.
  auto arity = [&](size_t n) { Expect(w.size() == n + 2, "wrong number of words for ads " + sub); };
  if (sub == "fill") {
    arity(1);
    Expect(w[2] == "on" || w[2] == "off", "ads fill on|off");
    network_.SetFill(w[2] == "on");
  } else if (sub == "fail") {
    arity(1);
    network_.FailNext(w[2]);
  } else if (sub == "empty") {
    arity(0);
    network_.EmptyNext();
  } else if (sub == "latency") {
    arity(1);
    int ms = 0;
    Expect(ParseInt(w[2], ms) && ms >= 0, "ads latency wants milliseconds, not '" + w[2] + "'");
    network_.SetLatency(ms);
  } else if (sub == "event") {
    Expect(w.size() >= 4, "ads event KIND EVENT [ARG ...]");
    auto kind = ads::ParseKind(w[2]);
    Expect(kind.has_value(), "no ad kind '" + w[2] + "'");
    auto event = ads::ParseEvent(w[3]);
    Expect(event.has_value(), "no ad event '" + w[3] + "'");
    // A kind other than interstitial and rewarded counts as a banner. A banner takes any event but
    // FailedToOpen; the other two take any but Loaded and Failed.
    bool banner = *kind != ads::AdKind::Interstitial && *kind != ads::AdKind::Rewarded;
    Expect(banner ? *event != ads::EventKind::FailedToOpen
                  : *event != ads::EventKind::Loaded && *event != ads::EventKind::Failed,
           "a " + w[2] + " ad has no event " + w[3]);
    ads::NetworkEvent e;
    e.kind = *event;
    // The first four words are ads, event, the kind and the event; the size check above keeps this
    // from wrapping.
    size_t args = w.size() - 4;
    if (*event == ads::EventKind::Paid) {
      Expect(args == 2, "ads event KIND paid VALUE CURRENCY");
      long long value = 0;
      // from_chars stops at the first character it cannot use, so the end is checked as well as
      // the error: `12x` gives 12 without an error but ends one character short. A value too large
      // for long long comes back as an error.
      auto [end, ec] = std::from_chars(w[4].data(), w[4].data() + w[4].size(), value);
      Expect(ec == std::errc() && end == w[4].data() + w[4].size(),
             "a paid value is a whole number, not '" + w[4] + "'");
      e.value = {value, w[5]};
    } else if (*event == ads::EventKind::Failed || *event == ads::EventKind::FailedToOpen) {
      Expect(args == 1, "ads event KIND " + w[3] + " \"TEXT\"");
      e.text = w[4];
    } else {
      Expect(args == 0, "ads event KIND " + w[3] + " takes no argument");
    }
    // Nothing happens when there is no live ad of the kind: the network has nobody to tell.
    network_.OnNetworkThread([&] { network_.Raise(*kind, e); });
  } else if (sub == "close") {
    arity(0);
    network_.OnNetworkThread([&] { network_.CloseShowing(); });
  } else if (sub == "reward") {
    arity(2);
    float amount = 0;
    Expect(ParseFloat(w[3], amount) && std::isfinite(amount), "a reward amount is a number, not '" + w[3] + "'");
    // Parsed again as a double, since a float would turn 0.1 into about 0.100000001. The check
    // above has to come first, because std::stod throws on a text that is no number.
    ads::Reward r{w[2], std::stod(w[3])};
    network_.OnNetworkThread([&] { network_.RewardShowing(r); });
  } else {
    throw ScriptError("unknown ads command '" + sub + "'");
  }
}

// Needs a launched app. The state goes out through output_ as a J line, so it stands among the log
// lines at the point where the script asked for it.
void Driver::Dump(const std::string& prefix) { output_.WriteJson(DumpState(*app_, prefix)); }

}  // namespace zk
