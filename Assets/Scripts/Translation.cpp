/*
 * Chooses the UI language and writes its texts into the scene's labels. Start takes the stored
 * code or derives one from the device language, and setLanguage does the rest for both that path
 * and later choices. It saves the code, resolves it to a text set, writes the set through Write
 * and Slot, passes the resolved code to the GameManager and finishes with the scene's own words.
 * Labels are reached through kSlots, one table that ties slot names to member fields and also
 * drives the registration in Reflect.
 */
#include "Assets/Scripts/Translation.h"

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/OwnTexts.h"
#include "Assets/Scripts/TextTable.h"
#include "platform/core/EngineFacades.h"

using namespace zk;

namespace {

// A pointer to member, not to a label: it names the field for any Translation and is applied to an
// instance in Slot.
struct SlotField {
  std::string_view name;
  Ref<Text> Translation::*field;
};

// Every localized label by its slot name.
constexpr SlotField kSlots[] = {
    {"txtCloseTitle", &Translation::txtCloseTitle},
    {"txtCloseOK", &Translation::txtCloseOK},
    {"txtCloseCancle", &Translation::txtCloseCancle},
    {"txtNetworkTitle", &Translation::txtNetworkTitle},
    {"txtNetworkOK", &Translation::txtNetworkOK},
    {"txtPurchaseTitle", &Translation::txtPurchaseTitle},
    {"txtPurchaseOK", &Translation::txtPurchaseOK},
    {"txtRestore", &Translation::txtRestore},
    {"txtInputName", &Translation::txtInputName},
    {"txtStartGame", &Translation::txtStartGame},
    {"txtGameGuide", &Translation::txtGameGuide},
    {"txtGuideTitle", &Translation::txtGuideTitle},
    {"txtGuideContent", &Translation::txtGuideContent},
    {"txtGameStartGuide", &Translation::txtGameStartGuide},
    {"txtRestart", &Translation::txtRestart},
    {"txtShare", &Translation::txtShare},
    {"txtSave", &Translation::txtSave},
    {"txtResultTitle", &Translation::txtResultTitle},
    {"txtP_Title", &Translation::txtP_Title},
    {"txtP_writeReply", &Translation::txtP_writeReply},
    {"txtP_Explanation", &Translation::txtP_Explanation},
    {"txtS_Explanation", &Translation::txtS_Explanation},
    {"txtA_Explanation", &Translation::txtA_Explanation},
    {"txtB_Explanation", &Translation::txtB_Explanation},
    {"txtC_Explanation", &Translation::txtC_Explanation},
    {"txtD_Explanation", &Translation::txtD_Explanation},
    {"txtE_Explanation", &Translation::txtE_Explanation},
    {"txtF_Explanation", &Translation::txtF_Explanation},
    {"txtG_Title", &Translation::txtG_Title},
    {"txtG_Explanation", &Translation::txtG_Explanation},
    {"txtH_Title", &Translation::txtH_Title},
    {"txtH_Explanation", &Translation::txtH_Explanation},
};

// The full set writes the popups first, then the title picture, then the screens.
constexpr int kFullSetPopupSlots = 5;

}  // namespace

// Registers the fields in the order the class declares them. TitleImage and TitleImages stand
// between the eighth and ninth label, hence the two loops split at 8. A slot inserted among the
// first eight of kSlots needs both numbers raised.
void Translation::Reflect(ClassBuilder<Translation>& b) {
  b.Operation("setLanguage", &Translation::setLanguage)
      .Operation("SelectLanguage", &Translation::SelectLanguage)
      .Operation("InintLang", &Translation::InintLang);
  b.Field("LangCheck", &Translation::LangCheck).Field("playLang", &Translation::playLang);
  for (int i = 0; i < 8; ++i) b.Field(std::string(kSlots[i].name), kSlots[i].field);
  b.Field("TitleImage", &Translation::TitleImage).Field("TitleImages", &Translation::TitleImages);
  for (size_t i = 8; i < std::size(kSlots); ++i) b.Field(std::string(kSlots[i].name), kSlots[i].field);
}

// Returns the address of this component's own field, so it is valid only while the component
// lives. The field may still hold no label, which is why Write tests both the pointer and the
// reference.
Ref<Text>* Translation::Slot(std::string_view name) {
  for (const SlotField& s : kSlots)
    if (s.name == name) return &(this->*s.field);
  return nullptr;
}

// The views point at string literals and outlive the vector.
std::vector<std::string_view> Translation::SlotNames() {
  std::vector<std::string_view> out;
  for (const SlotField& s : kSlots) out.push_back(s.name);
  return out;
}

// A slot without a field and a field without a label are both skipped silently. The text and its
// language name are set together, because the fonts go by that name.
void Translation::Write(const std::string_view& slot, std::string_view text, std::string_view language) {
  if (Ref<Text>* label = Slot(slot); label && *label) {
    (*label)->text = std::string(text);
    (*label)->language = std::string(language);
  }
}

// The device language counts only while no code is stored. setLanguage saves whatever is chosen
// here, so the next start takes the first branch.
void Translation::Start() {
  playLang = Prefs::GetString("Language", "");
  if (!playLang.empty()) {
    setLanguage(playLang);
    return;
  }
  std::string device = App::DeviceLanguage();
  Debug::Log("SystemLanguage : " + device);
  if (device == "Korean") {
    Debug::Log("한국");
    playLang = "kr";
  } else if (device == "Japanese") {
    playLang = "jp";
  } else if (device == "Spanish") {
    playLang = "es";
  } else {
    // Any other device language starts in English, even one with a dialog set: "French" gives
    // "en", not "fr".
    Debug::Log("기타");
    playLang = "en";
  }
  setLanguage(playLang);
}

void Translation::setLanguage(const std::string& code) {
  // Stores the code as given, before it is resolved. Choosing "zh" keeps "zh" in the preferences,
  // while the GameManager receives "cn".
  Prefs::SetString("Language", code);
  Prefs::Save();
  Debug::Log("setLanguage() >>> " + code);
  texts::Resolved r = texts::Resolve(code);
  const texts::TextSet& set = *r.set;
  if (set.Full()) {
    SelectLanguage(set.languageIndex);
    int written = 0;
    for (const auto& [slot, text] : set.texts) {
      // The counter is compared before it is raised, so this holds once, at the sixth slot, after
      // five popup texts. Korean, with index 3, needs at least four title pictures; with fewer the
      // picture stays as it was.
      if (written++ == kFullSetPopupSlots && TitleImage && static_cast<size_t>(set.languageIndex) < TitleImages.size())
        TitleImage->sprite = TitleImages[static_cast<size_t>(set.languageIndex)];
      Write(slot, text, set.language);
    }
  } else {
    // A dialog set leaves the language mark, the title picture and the screen labels untouched.
    for (const auto& [slot, text] : set.texts) Write(slot, text, set.language);
  }
  if (GameManager::instance) GameManager::instance->lang = std::string(r.code);
  WriteOwnTexts(r.code, set.language);
}

void Translation::WriteOwnTexts(std::string_view code, std::string_view language) {
  const std::string shown(code);
  // The lookup is kept after this call returns, so it captures its own string and not the view
  // `code`.
  OwnWordsLookup() = [shown](std::string_view english) { return std::string(texts::OwnText(english, shown)); };
  const bool own = code == "kr" || code == "jp" || code == "es";
  for (const texts::OwnLabel& l : texts::OwnLabels()) {
    const std::string path(l.path);
    // A path "A/B/C" finds "A" in the scene and then "B/C" below it. Without a slash the whole
    // path names the object itself.
    const size_t slash = path.find('/');
    SceneObject* node = Owner().GetScene().FindObject(path.substr(0, slash));
    if (node && slash != std::string::npos) node = node->Find(path.substr(slash + 1));
    Text* label = node ? node->GetComponent<Text>() : nullptr;
    if (!label) continue;
    label->text = std::string(texts::OwnText(l.english, code));
    // Other languages clear the name, so one from an earlier choice does not linger.
    label->language = own ? std::string(language) : std::string();
  }
}

// The size is cast to int before the subtraction, so an empty list reports -1 and not a huge
// unsigned number.
void Translation::SelectLanguage(int i) {
  // A mark that does not exist is refused before any mark is hidden.
  if (i < 0 || static_cast<size_t>(i) >= LangCheck.size())
    Refuse("language mark " + std::to_string(i) + " is outside the marks (0 to " +
           std::to_string(static_cast<int>(LangCheck.size()) - 1) + ")");
  // Hiding every mark first leaves at most one visible.
  InintLang();
  if (LangCheck[static_cast<size_t>(i)]) LangCheck[static_cast<size_t>(i)]->SetActive(true);
}

void Translation::InintLang() {
  for (Ref<SceneObject>& mark : LangCheck)
    if (mark) mark->SetActive(false);
}
