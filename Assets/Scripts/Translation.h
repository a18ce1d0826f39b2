#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/image/PictureAsset.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

// Decides the language the UI speaks: the stored code, or one derived from the device language,
// applied on start; later the language popup's choices. Every localized label is written here.
class Translation final : public zk::Component {
  ZK_COMPONENT(Translation)
 public:
  static void Reflect(zk::ClassBuilder<Translation>& b);

  std::vector<zk::Ref<zk::SceneObject>> LangCheck;
  std::string playLang;
  zk::Ref<zk::Text> txtCloseTitle;
  zk::Ref<zk::Text> txtCloseOK;
  zk::Ref<zk::Text> txtCloseCancle;
  zk::Ref<zk::Text> txtNetworkTitle;
  zk::Ref<zk::Text> txtNetworkOK;
  zk::Ref<zk::Text> txtPurchaseTitle;
  zk::Ref<zk::Text> txtPurchaseOK;
  zk::Ref<zk::Text> txtRestore;
  zk::Ref<zk::Image> TitleImage;
  std::vector<const zk::PictureAsset*> TitleImages;
  zk::Ref<zk::Text> txtInputName;
  zk::Ref<zk::Text> txtStartGame;
  zk::Ref<zk::Text> txtGameGuide;
  zk::Ref<zk::Text> txtGuideTitle;
  zk::Ref<zk::Text> txtGuideContent;
  zk::Ref<zk::Text> txtGameStartGuide;
  zk::Ref<zk::Text> txtRestart;
  zk::Ref<zk::Text> txtShare;
  zk::Ref<zk::Text> txtSave;
  zk::Ref<zk::Text> txtResultTitle;
  zk::Ref<zk::Text> txtP_Title;
  zk::Ref<zk::Text> txtP_writeReply;
  zk::Ref<zk::Text> txtP_Explanation;
  zk::Ref<zk::Text> txtS_Explanation;
  zk::Ref<zk::Text> txtA_Explanation;
  zk::Ref<zk::Text> txtB_Explanation;
  zk::Ref<zk::Text> txtC_Explanation;
  zk::Ref<zk::Text> txtD_Explanation;
  zk::Ref<zk::Text> txtE_Explanation;
  zk::Ref<zk::Text> txtF_Explanation;
  zk::Ref<zk::Text> txtG_Title;
  zk::Ref<zk::Text> txtG_Explanation;
  zk::Ref<zk::Text> txtH_Title;
  zk::Ref<zk::Text> txtH_Explanation;

  void setLanguage(const std::string& playLang);
  void SelectLanguage(int i);
  void InintLang();

  // The label field of a slot by its name; null for a name that is no slot.
  zk::Ref<zk::Text>* Slot(std::string_view name);
  // Every slot name, popup slots first.
  static std::vector<std::string_view> SlotNames();

 private:
  void Start() override;
  void Write(const std::string_view& slot, std::string_view text, std::string_view language);
  // The scene's own words and the system layer's, in the language just set.
  void WriteOwnTexts(std::string_view code, std::string_view language);
};
