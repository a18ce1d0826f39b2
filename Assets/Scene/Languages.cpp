/*
 * Adds the language choice to a scene that already holds a GameManager with its MainUI set.
 * BuildLanguages creates the Translation component, hands it the title pictures, builds the hidden
 * popup whose check marks the component also receives, and last ties each text slot to the label
 * of the same name. A press on a language button passes that button's code to setLanguage.
 */
#include "Assets/Scene/Languages.h"

#include <array>
#include <stdexcept>

#include "Assets/Scene/Look.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/Translation.h"

using namespace zk;
using namespace scene::look;

namespace scene {
namespace {

// The title picture of each full-set language, by language index: en, es, jp, kr.
constexpr std::array<const char*, 4> kTitleFiles = {"title_en", "title_es", "title_jp", "title_kr"};

const std::vector<PictureAsset>& TitlePictures(const std::filesystem::path& dir) {
  // Built on the first call only, so a different `dir` in a later call has no effect. The vector
  // is static and const, which keeps the element addresses handed to Translation valid until the
  // program ends.
  static const std::vector<PictureAsset> pictures = [&] {
    std::vector<PictureAsset> out;
    for (const char* name : kTitleFiles) out.push_back({name, (dir / (std::string(name) + ".png")).string(), {}});
    return out;
  }();
  return pictures;
}

struct LanguageButton {
  const char* code;      // what the button hands to setLanguage
  const char* name;      // the language in its own words
  const char* language;  // whose Han forms the name takes
  int mark;              // the language index whose mark sits on it, or -1
};

// Full sets first, with their marks; "zh" shows the "cn" texts and needs no button of its own.
constexpr LanguageButton kButtons[] = {
    {"en", "English", "", 0},          {"es", "Español", "", 1},
    {"jp", "日本語", "Japanese", 2},   {"kr", "한국어", "Korean", 3},
    {"fr", "Français", "", -1},        {"de", "Deutsch", "", -1},
    {"ru", "Русский", "", -1},         {"it", "Italiano", "", -1},
    {"cn", "简体中文", "Chinese", -1}, {"tw", "繁體中文", "ChineseTraditional", -1},
    {"vi", "Tiếng Việt", "", -1},      {"th", "ไทย", "", -1},
};

void LanguagePopup(SceneObject& canvas, Translation& tr, GameManager& gm) {
  constexpr float kRowStep = 150, kFirstRow = -390;
  SceneObject* panel = nullptr;
  SceneObject& popup = Popup(canvas, "PopupLanguage", {940, 1240}, panel);
  Label(*panel, "LanguageTitle", "\U0001F310", {0, -530}, {300, 120}, 84, kInk);
  // One place for each mark, 0 to 3, in kButtons. Marks are stored by index below, so a new marked
  // language needs this size raised with it.
  tr.LangCheck.resize(4);
  for (size_t i = 0; i < std::size(kButtons); ++i) {
    const LanguageButton& b = kButtons[i];
    // Two columns, filled row by row. For "de", i = 5: odd, so x = 215, and row 5 / 2 = 2 gives y
    // = -390 + 2 * 150 = -90.
    Vec2 at{i % 2 == 0 ? -215.0f : 215.0f, kFirstRow + kRowStep * static_cast<float>(i / 2)};
    Button& button = MakeButton(*panel, std::string("Lang_") + b.code, "", b.name, at, {400, 120},
                                b.mark >= 0 ? ButtonStyle::Main : ButtonStyle::Soft);
    button.Bind(tr, "setLanguage", {std::string(b.code)});
    button.Owner().Find("Label")->GetComponent<Text>()->language = b.language;
    if (b.mark >= 0) {
      SceneObject& mark =
          Label(button.Owner(), "LangCheck" + std::to_string(b.mark), "\u2713", {-160, 0}, {60, 120}, 56, kInk).Owner();
      mark.SetActive(false);
      tr.LangCheck[static_cast<size_t>(b.mark)] = &mark;
    }
  }
  Button& close = MakeButton(*panel, "LanguageClose", "", "", {0, 520}, {240, 120}, ButtonStyle::Soft);
  IconShape(close.Owner(), "\u00D7", {0, 0}, 100, kInk);
  close.Bind(gm, "ClosePopup", {&popup});
}

}  // namespace

void BuildLanguages(Scene& scene, SceneObject& canvas, const SceneConfig& config) {
  auto& gm = *scene.FindComponent<GameManager>();
  auto& tr = scene.CreateObject("Translation").AddComponent<Translation>();

  SceneObject& main = *gm.MainUI;
  Image& title = Node(main, "TitleImage", {0, -520}, {1000, 250}).AddComponent<Image>();
  // The order follows kTitleFiles, so a picture's position here is its language index.
  for (const PictureAsset& p : TitlePictures(config.pictureDir)) tr.TitleImages.push_back(&p);
  title.sprite = tr.TitleImages[0];
  tr.TitleImage = &title;

  LanguagePopup(canvas, tr, gm);
  // LanguagePopup returns nothing, so its popup is fetched by name; the two spellings must stay
  // the same.
  SceneObject& popup = *scene.FindObject("PopupLanguage");
  IconButton(main, "LanguageButton", "\U0001F310", {-440, -880}).Bind(gm, "OpenPopup", {&popup});

  // Stops the build of the scene with the slot's name when its label is missing or carries no
  // Text, rather than leaving a null slot behind.
  for (std::string_view slot : Translation::SlotNames()) {
    SceneObject* label = scene.FindObject(slot);
    Text* text = label ? label->GetComponent<Text>() : nullptr;
    if (!text) throw std::logic_error("the scene has no label " + std::string(slot));
    *tr.Slot(slot) = text;
  }
}

}  // namespace scene
