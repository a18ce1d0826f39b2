#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/time/Routine.h"

class PictureWriter;

// Turns the result of a run into a link to the result page and hands it, with a subject line
// in the player's language, to the system's share sheet. Each press also leaves a picture of
// the screen in the cache folder.
class Share final : public zk::Component {
  ZK_COMPONENT(Share)
 public:
  static void Reflect(zk::ClassBuilder<Share>& b);
  Share();
  ~Share() override;

  // The result page's host name: a build's own setting (the page itself lies outside the game).
  std::string resultHost = "results.zorvik.example";

  void ClickShare();

 private:
  void Awake() override;
  zk::Routine TakeSSAndShare();
  void SaveScreenPicture();

  std::string BaseURL;
  std::string RESULT = "?result=";
  std::optional<std::string> argumetStr;
  std::optional<std::string> encryptedArgument;
  std::optional<std::string> FinalURL;
  std::optional<std::string> Subject;
  std::unique_ptr<PictureWriter> writer_;
};
