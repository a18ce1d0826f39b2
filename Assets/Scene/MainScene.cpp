/*
 * Builds the game's node tree in code: screens, popups, card templates and sound channels, with
 * component fields pointed at the nodes they drive and buttons bound to operations by name.
 * BuildMainScene creates the root components first, then hands GameManager, SoundManager and
 * MemoryController by reference to the builders, which fill in their fields as the nodes are made.
 * BuildResultActions later finds nodes such as "ResultUI" and "SaveOK" by name, so names and
 * builder order must be kept together. Component registration, the start order and the search for
 * the picture folder are separate entry points.
 */
#include "Assets/Scene/MainScene.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Assets/PictureSet/PictureList.h"
#include "Assets/Scene/Advertising.h"
#include "Assets/Scene/CardMotions.h"
#include "Assets/Scene/Languages.h"
#include "Assets/Scene/Look.h"
#include "Assets/Scene/QuestSelection.h"
#include "Assets/Scene/ResultActions.h"
#include "Assets/Scene/SoundBank.h"
#include "Assets/Scene/StartupChecks.h"
#include "Assets/Scene/Zoom.h"
#include "Assets/Scripts/AdManager.h"
#include "Assets/Scripts/Capture.h"
#include "Assets/Scripts/GameImages.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/MemoryController.h"
#include "Assets/Scripts/NetworkCheck.h"
#include "Assets/Scripts/PermissionCheck.h"
#include "Assets/Scripts/PinchZoom.h"
#include "Assets/Scripts/Share.h"
#include "Assets/Scripts/SoundManager.h"
#include "Assets/Scripts/Translation.h"
#include "platform/audio/Audio.h"
#include "platform/camera/Camera.h"
#include "platform/core/Application.h"
#include "platform/core/Registry.h"
#include "platform/screenshot/ScreenshotSaver.h"
#include "platform/ui/Animator.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/TextInput.h"

using namespace zk;
using namespace scene::look;

namespace scene {
namespace {

// Pictures are app-wide assets: built once, shared by every launch in the process.
const std::vector<PictureAsset>& PictureAssets(const std::filesystem::path& dir) {
  // The lambda runs on the first call alone, so the first `dir` decides the paths and a later call
  // with another folder gets the same list. The vector is const and static, so pointers to its
  // elements stay valid until the process ends; GameImages relies on that.
  static const std::vector<PictureAsset> pictures = [&] {
    std::vector<PictureAsset> out;
    for (const auto& e : assets::PictureEntries())
      out.push_back({e.name, (dir / (std::string(e.name) + ".png")).string(), {}});
    return out;
  }();
  return pictures;
}

// A card template: a white rounded card, its picture and name under "CardFront", an animator.
SceneObject& CardTemplate(SceneObject& grid, const std::string& name, float side, bool touchable) {
  SceneObject& card = Node(grid, name, {0, 0}, {side, side});
  // The corner grows with the card: 50.4 units on a 420 card, 34.2 on a 285 one.
  Image& face = Panel(card, kWhite, side * 0.12f, true);
  face.color = kWhite;
  auto& animator = card.AddComponent<Animator>();
  animator.clips = CardMotions();
  animator.entryState = "Idle";
  // The button gets no operation here; the template knows nothing of what a touch on a card does.
  if (touchable) card.AddComponent<Button>();
  SceneObject& front = FullScreen(card, "CardFront");
  SceneObject& image = FullScreen(front, "Image");
  // At 80% the picture leaves a white rim: on a 420 card it spans 336 units, with 42 free on each
  // side.
  image.scale = {0.8f, 0.8f};
  image.AddComponent<Image>();
  Label(front, "Text", "", {0, 0}, {side, side}, 40, kInk).Owner().SetActive(false);
  // The template is itself a child of the grid, so it must be inactive or it would show up there
  // as an extra blank card.
  card.SetActive(false);
  return card;
}

// One row describes one grade panel; BuildGradePanels turns rows into nodes in table order.
struct GradeLook {
  // Names the panel's node ("GradeP") and is drawn large on it, except in the last row, where "N"
  // is drawn instead.
  const char* letter;
  Color color;
  const char* title;        // the slot that titles the panel, or none
  const char* explanation;  // the slot of the comment
};

// The row number is the grade's index. GameManager's Grade list is filled in this order, and
// SoundBank's result clips follow the same P, S, A to H order, so a row moved here has to move
// there too.
const GradeLook kGrades[10] = {
    {"P", {240, 190, 40, 255}, "txtP_Title", "txtP_Explanation"},
    {"S", {120, 200, 245, 255}, nullptr, "txtS_Explanation"},
    {"A", {90, 190, 100, 255}, nullptr, "txtA_Explanation"},
    {"B", {40, 160, 150, 255}, nullptr, "txtB_Explanation"},
    {"C", {60, 110, 210, 255}, nullptr, "txtC_Explanation"},
    {"D", {140, 80, 190, 255}, nullptr, "txtD_Explanation"},
    {"E", {240, 140, 50, 255}, nullptr, "txtE_Explanation"},
    {"F", {220, 60, 60, 255}, nullptr, "txtF_Explanation"},
    {"G", {150, 150, 150, 255}, "txtG_Title", "txtG_Explanation"},
    {"H", {130, 130, 140, 255}, "txtH_Title", "txtH_Explanation"},
};

}  // namespace

void RegisterComponents() {
  Registry& r = Registry::Get();
  r.Register<Application>();
  r.Register<GameManager>();
  r.Register<MemoryController>();
  r.Register<GameImages>();
  r.Register<SoundManager>();
  r.Register<AdManager>();
  r.Register<Share>();
  r.Register<Translation>();
  r.Register<NetworkCheck>();
  r.Register<PermissionCheck>();
  r.Register<Capture>();
  r.Register<ScreenshotSaver>();
  r.Register<PinchZoom>();
}

// The entries are plain strings that have to match the class names; the compiler won't notice a
// class renamed without its entry.
const std::vector<std::string>& DefaultStartOrder() {
  // GameManager before SoundManager: its music stop finds music not yet on, so the first
  // track plays on the main screen.
  // Translation before anything that reads the stored language on start, so a first launch
  // finds the code it stores.
  static const std::vector<std::string> order = {"GameManager",  "Translation",     "SoundManager",     "AdManager",
                                                 "NetworkCheck", "PermissionCheck", "MemoryController", "Capture"};
  return order;
}

// Naming just "AdManager" gives AdManager, GameManager, Translation, SoundManager and so on, with
// AdManager not repeated. Naming just "SoundManager" puts it ahead of GameManager and so gives up
// the music rule explained above. Names outside the default order, and names given twice, are kept
// as they came.
std::vector<std::string> StartOrder(const std::vector<std::string>& named) {
  std::vector<std::string> order = named;
  for (const std::string& name : DefaultStartOrder())
    if (std::find(named.begin(), named.end(), name) == named.end()) order.push_back(name);
  return order;
}

// The first candidate holding an index.txt wins; testing for that file rather than the folder
// keeps an empty "pictures" directory from hiding a filled one further down the list.
std::filesystem::path FindPictureDir(const std::filesystem::path& executable) {
  // For a bare file name the parent path is empty, so the first two candidates become relative to
  // the working directory.
  std::filesystem::path bin = executable.parent_path();
  for (const auto& dir :
       {bin / "pictures", bin / "../share/zorvik/pictures", std::filesystem::path(ZORVIK_PICTURE_BUILD_DIR)})
    if (std::filesystem::exists(dir / "index.txt")) return dir;
  // Nothing was found, so this path is returned untested and may not exist; the caller gets no
  // other sign of failure.
  return ZORVIK_PICTURE_BUILD_DIR;
}

namespace {

// The music and effect channels and every clip the game plays on them.
SoundManager& BuildSound(Scene& scene) {
  // Music and the two effect channels are separate AudioSources on child nodes, so a clip on one
  // channel needn't take the place of a clip on another.
  SceneObject& soundNode = scene.CreateObject("SoundManager");
  auto& sound = soundNode.AddComponent<SoundManager>();
  sound.soundAudioSource = &soundNode.AddChild("Music").AddComponent<AudioSource>("music");
  sound.soundAudioSource->background = true;
  sound.fxAudioSource = &soundNode.AddChild("Fx").AddComponent<AudioSource>("fx");
  sound.fxAudioSource2 = &soundNode.AddChild("Fx2").AddComponent<AudioSource>("fx2");
  // The bank is a static object, so the addresses taken below outlive the scene. SynthesizeSounds
  // fills the short clips in place, which lets SoundManager see samples made after this wiring.
  const SoundBank& bank = Sounds();
  sound.clickAC = &bank.clickAC;
  sound.soundCorrect = &bank.soundCorrect;
  sound.soundWrong = &bank.soundWrong;
  sound.soundResultP = &bank.result[0];
  sound.soundResultS = &bank.result[1];
  sound.soundResultA = &bank.result[2];
  sound.soundResultB = &bank.result[3];
  sound.soundResultC = &bank.result[4];
  sound.soundResultD = &bank.result[5];
  sound.soundResultE = &bank.result[6];
  sound.soundResultF = &bank.result[7];
  sound.soundResultG = &bank.result[8];
  sound.soundResultH = &bank.result[9];
  sound.soundShutter = &bank.soundShutter;
  // The loop variable must stay a reference: the address of a copy would dangle after each turn.
  for (const AudioClip& track : bank.tracks) sound.GameBGM.push_back(&track);
  return sound;
}

// The bottom row lays out the buttons it shows, centred: one that goes (ad-free, once bought)
// leaves no gap.
void BuildSoundToggles(SceneObject& main, SoundManager& sound) {
  SceneObject& bottomRow = Node(main, "BottomRow", {0, 540}, {1080, 180});
  auto& rowLayout = bottomRow.AddComponent<GridLayout>();
  rowLayout.cellSize = {180, 180};
  rowLayout.spacing = {60, 0};
  // Four cells need 4 x 180 + 3 x 60 = 900 units and fit the row's 1080.
  rowLayout.constraintCount = 4;
  // `on` and `off` are SoundManager's own fields, filled through the references. Both labels lie
  // on the same spot and both are left active here, so one has to be switched off through those
  // fields for a single glyph to show.
  auto toggle = [&](const std::string& name, float x, const char* op, Ref<SceneObject>& on, Ref<SceneObject>& off,
                    const char* onText, const char* offText) {
    Button& b = MakeButton(bottomRow, name, "", "", {x, 0}, {180, 180}, ButtonStyle::Plain);
    b.Bind(sound, op);
    on = &Label(b.Owner(), name + "On", onText, {0, 0}, {180, 180}, 80).Owner();
    off = &Label(b.Owner(), name + "Off", offText, {0, 0}, {180, 180}, 80, kHint).Owner();
  };
  // Two centred cells of 180 with 60 between them have their middles at -120 and 120, so these
  // positions agree with the row's layout.
  toggle("MusicButton", -120, "ChangeSoundOptions", sound.musicOnImage, sound.musicOffImage, "\U0001F50A",
         "\U0001F507");
  toggle("FxButton", 120, "ChangeFxOptions", sound.fxOnImage, sound.fxOffImage, "\U0001F514", "\U0001F515");
}

// The name input, Start, the guide and the sound toggles.
SceneObject& BuildMainScreen(SceneObject& canvas, GameManager& gm, SoundManager& sound) {
  SceneObject& main = FullScreen(canvas, "MainUI");
  SceneObject& inputNode = Node(main, "InputField", {0, -180}, {820, 140});
  Panel(inputNode, kWhite, 30, true);
  auto& input = inputNode.AddComponent<TextInput>();
  input.textComponent = &Label(inputNode, "Text", "", {0, 0}, {760, 140}, 52, kInk);
  // The node is named after the key that its English text is looked up by, as are the other
  // translated labels; rename both together.
  input.placeholder = &Label(inputNode, "txtInputName", English("txtInputName"), {0, 0}, {760, 140}, kBodySize, kHint);
  gm.inputField = &input;
  // Read back from the input, so this has to follow the line that sets textComponent.
  gm.inputName = input.textComponent.Get();
  MakeButton(main, "StartButton", "txtStartGame", English("txtStartGame"), {0, 60}, {600, 150}, ButtonStyle::Main)
      .Bind(gm, "StartGame");
  MakeButton(main, "GuideButton", "txtGameGuide", English("txtGameGuide"), {0, 250}, {600, 130}, ButtonStyle::Outline)
      .Bind(gm, "ShowGuide");
  BuildSoundToggles(main, sound);
  return main;
}

SceneObject& BuildGuideScreen(SceneObject& canvas, GameManager& gm) {
  SceneObject& guide = FullScreen(canvas, "GuideUI");
  SceneObject& guidePanel = Node(guide, "Panel", {0, -40}, {940, 820});
  Panel(guidePanel, kWhite, 40, true);
  Label(guidePanel, "txtGuideTitle", English("txtGuideTitle"), {0, -290}, {860, 120}, kHeadingSize, kInk).bold = true;
  Label(guidePanel, "txtGuideContent", English("txtGuideContent"), {0, -40}, {860, 300}, 52, kInk);
  MakeButton(guidePanel, "GuideClose", "", "OK", {0, 270}, {400, 130}, ButtonStyle::Main).Bind(gm, "HideGuide");
  guide.SetActive(false);
  return guide;
}

// The memorise grid, the quest grid, their card templates and the control of each view. The
// controller lives on its own root object, made between the grids and their templates.
MemoryController& BuildGameScreen(Scene& scene, SceneObject& canvas, const SceneConfig& config, GameManager& gm) {
  SceneObject& game = FullScreen(canvas, "GameUI");
  SceneObject& cardsGrid = Node(game, "CardsGrid", {0, -120}, {1080, 1200});
  auto& cardsLayout = cardsGrid.AddComponent<GridLayout>();
  // Two columns take 2 x 420 + 60 = 900 of the grid's 1080 units. The cell matches the side of the
  // "Card" template below, so change both together.
  cardsLayout.cellSize = {420, 420};
  cardsLayout.spacing = {60, 60};
  cardsLayout.constraintCount = 2;
  SceneObject& questsGrid = Node(game, "QuestsGrid", {0, 30}, {1080, 1700});
  auto& questsLayout = questsGrid.AddComponent<GridLayout>();
  // The quest grid gets no cell size or count here; MemoryController receives the layout through
  // questsGridLayout.
  questsLayout.fixedColumnCount = false;

  auto& core = scene.CreateObject("GameCore").AddComponent<MemoryController>();
  auto& images = core.Owner().AddComponent<GameImages>();
  images.Images = std::make_shared<std::vector<const PictureAsset*>>();
  // Stores pointers into the static picture list, not copies, so building a scene again doesn't
  // duplicate the assets.
  for (const PictureAsset& p : PictureAssets(config.pictureDir)) images.Images->push_back(&p);
  core.cardObject = &CardTemplate(cardsGrid, "Card", 420, false);
  core.questObject = &CardTemplate(questsGrid, "Quest", 285, true);
  core.cardsGridObject = &cardsGrid;
  core.cardsGridLayout = &cardsLayout;
  core.questsGridObject = &questsGrid;
  core.questsGridLayout = &questsLayout;

  // As large as the canvas, so a tap anywhere counts as "next". The back button is made after it
  // and therefore lies above it, which keeps that button reachable.
  Button& next = MakeButton(game, "NextButton", "", "", {0, 0}, {1080, 1920}, ButtonStyle::Invisible);
  next.Bind(core, "Challenge");
  // A child of the button, so the hint disappears together with it.
  Label(next.Owner(), "txtGameStartGuide", English("txtGameStartGuide"), {0, 640}, {1000, 200}, 52);
  core.NextButton = &next.Owner();
  Button& back = IconButton(game, "BackButton", "\u2190", {-440, -880});
  // The operation is looked up by this exact spelling.
  back.Bind(core, "Answar");
  core.BackButton = &back.Owner();
  game.SetActive(false);
  gm.GameUI = &game;
  return core;
}

// The game's HUD, shown and hidden with the game screen.
void BuildGameController(SceneObject& canvas, GameManager& gm, MemoryController& core) {
  // A sibling made after GameUI, so the pause button lies above the full-screen NextButton and
  // still gets its taps.
  SceneObject& controller = FullScreen(canvas, "GameController");
  gm.levelCards = &Label(controller, "LevelCards", "levelcards : 2", {0, -880}, {600, 100}, kBodySize);
  Button& pause = IconButton(controller, "PauseButton", "\u2016", {440, -880});
  pause.Bind(core, "Pause", {true});
  controller.SetActive(false);
  gm.GameController = &controller;
}

void BuildPausePopup(SceneObject& canvas, MemoryController& core) {
  // Popup returns the outer node and hands back the inner panel through this pointer; the contents
  // go on the panel, while the outer node is what gets shown and hidden.
  SceneObject* pausePanel = nullptr;
  SceneObject& pauseCanvas = Popup(canvas, "PauseCanvas", {700, 500}, pausePanel);
  IconShape(*pausePanel, "\u2016", {0, -100}, 160, kInk)->Owner().SetName("PauseTitle");
  Button& resume = MakeButton(*pausePanel, "ResumeButton", "", "", {0, 120}, {400, 140}, ButtonStyle::Main);
  resume.Bind(core, "Unpause");
  IconShape(resume.Owner(), "\u25B6", {0, 0}, 110, kInk);
  core.pauseCanvas = &pauseCanvas;
}

// One panel a grade, hidden until the run ends on it.
void BuildGradePanels(SceneObject& result, GameManager& gm) {
  for (int i = 0; i < 10; ++i) {
    const GradeLook& g = kGrades[i];
    // The ten panels share one place, so no more than one should be active at a time.
    SceneObject& panel = Node(result, std::string("Grade") + g.letter, {0, -200}, {940, 940});
    Panel(panel, g.color, 40, true);
    Label(panel, "Letter", i == 9 ? "N" : g.letter, {0, -250}, {600, 340}, 300, kWhite).bold = true;
    if (g.title) Label(panel, g.title, English(g.title), {0, -40}, {860, 110}, kHeadingSize, kWhite).bold = true;
    // Four lines: the longest comment (Spanish P) takes them.
    Label(panel, g.explanation, English(g.explanation), {0, 140}, {840, 270}, 48, kWhite);
    // P alone has this button. The comment above it ends at 140 + 135 = 275 and the button starts
    // at 355 - 60 = 295, inside the panel's lower edge at 470.
    if (i == 0)
      MakeButton(panel, "WriteReplyButton", "txtP_writeReply", English("txtP_writeReply"), {0, 355}, {520, 120},
                 ButtonStyle::Plain)
          .Bind(gm, "OpenAppPage");
    panel.SetActive(false);
    gm.Grade.emplace_back(&panel);
  }
}

// Ten grade panels, the score and the name.
void BuildResultScreen(SceneObject& canvas, GameManager& gm) {
  SceneObject& result = FullScreen(canvas, "ResultUI");
  Label(result, "txtResultTitle", English("txtResultTitle"), {0, -740}, {1000, 120}, kHeadingSize).bold = true;
  BuildGradePanels(result, gm);
  gm.Score = &Label(result, "Score", "Score : 0", {0, 360}, {900, 100}, kHeadingSize);
  // Two lines of a long name fit between the score and Restart; the rest ends in "…".
  gm.UserName = &Label(result, "UserName", "???", {0, 455}, {900, 150}, 52);
  gm.UserName->maxLines = 2;
  // Room below it for Share and Save, clear of its focus ring.
  Button& restart =
      MakeButton(result, "RestartButton", "txtRestart", English("txtRestart"), {0, 590}, {600, 130}, ButtonStyle::Main);
  // Restart leaves the result screen for a new run; StartGame alone would leave it shown.
  restart.Bind(gm, "ClosePopup", {&result});
  restart.Bind(gm, "StartGame");
  // BuildResultActions finds this node as "HomeButton" to leave it out of the saved picture.
  IconButton(result, "HomeButton", "\u2190", {-440, -880}).Bind(gm, "BackToMain");
  result.SetActive(false);
  gm.ResultUI = &result;
}

// Asks before the app quits; the main screen's × opens it.
void BuildClosePopup(SceneObject& canvas, SceneObject& main, GameManager& gm, Application& app) {
  SceneObject* closePanel = nullptr;
  SceneObject& popupClose = Popup(canvas, "PopupClose", {860, 560}, closePanel);
  Label(*closePanel, "txtCloseTitle", English("txtCloseTitle"), {0, -110}, {760, 200}, 48, kInk).bold = true;
  MakeButton(*closePanel, "CloseOK", "txtCloseOK", English("txtCloseOK"), {-190, 140}, {320, 130}, ButtonStyle::Main)
      .Bind(app, "Quit");
  MakeButton(*closePanel, "CloseCancel", "txtCloseCancle", English("txtCloseCancle"), {190, 140}, {320, 130},
             ButtonStyle::Soft)
      .Bind(gm, "ClosePopup", {&popupClose});
  // Made here and not with the rest of the main screen, because its binding needs the popup, which
  // doesn't exist until now.
  IconButton(main, "QuitButton", "\u00D7", {440, -880}).Bind(gm, "OpenPopup", {&popupClose});
}

// Says the picture was saved.
void BuildSavePopup(SceneObject& canvas, GameManager& gm) {
  SceneObject* savePanel = nullptr;
  // The space between the tick and OK is for the path label that BuildResultActions adds to this
  // popup.
  SceneObject& popupSave = Popup(canvas, "PopupSave", {860, 520}, savePanel);
  IconShape(*savePanel, "\u2713", {0, -130}, 160, kGreen)->Owner().SetName("SaveTitle");
  // BuildResultActions finds this button by name and binds CancelCapture to it as a second
  // operation.
  MakeButton(*savePanel, "SaveOK", "", "OK", {0, 150}, {320, 130}, ButtonStyle::Main)
      .Bind(gm, "ClosePopup", {&popupSave});
  gm.PopupSave = &popupSave;
}

}  // namespace

// The order of the builders is the order of the scene's nodes, which drawing and hit tests follow.
void BuildMainScene(Scene& scene, const SceneConfig& config) {
  scene.SetCanvasSize(kCanvasSize);
  // Can come before the controller exists: it just installs a resolver, which searches the scene
  // when asked.
  AddQuestSelection(scene);
  scene.CreateObject("EventSystem").AddComponent<EventSystem>();
  scene.CreateObject("Main Camera").AddComponent<Camera>();
  auto& app = scene.CreateObject("Application").AddComponent<Application>();
  auto& gm = scene.CreateObject("GameManager").AddComponent<GameManager>();
  gm.packageId = config.packageId;
  // Needed before the main screen, whose toggles bind to it and fill its image fields.
  SoundManager& sound = BuildSound(scene);

  SceneObject& canvas = FullScreen(scene.Root(), "Canvas");
  Panel(canvas, kIndigo, 0).gradientBottom = kViolet;
  SceneObject& main = BuildMainScreen(canvas, gm, sound);
  gm.MainUI = &main;
  SceneObject& guide = BuildGuideScreen(canvas, gm);
  gm.GuideUI = &guide;
  MemoryController& core = BuildGameScreen(scene, canvas, config, gm);
  BuildGameController(canvas, gm, core);
  BuildPausePopup(canvas, core);
  BuildResultScreen(canvas, gm);
  BuildClosePopup(canvas, main, gm, app);
  BuildSavePopup(canvas, gm);
  BuildAdvertising(scene, canvas, main, guide, gm);
  // Dereferences the canvas, the result screen and the save popup without a null check, and looks
  // up the camera, so it must follow all of them.
  BuildResultActions(scene);

  BuildStartupChecks(scene, canvas);
  BuildLanguages(scene, canvas, config);
  BuildZoom(scene, canvas);
}

}  // namespace scene
