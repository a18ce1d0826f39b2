/*
 * Puts each permission request to the player as a two-button dialog and passes the answer to the
 * base class. Once RememberIn has named a file, the permissions listed in it are granted straight
 * away and each later Allow is appended to it. An answer given before that is not written
 * anywhere.
 */
#include "platform/backend/sdl/OverlayPermissions.h"

#include <algorithm>
#include <fstream>

#include "platform/base/Log.h"

namespace zk {
namespace {

// What a permission lets the app do, in the words of the phone's dialog.
std::string Purpose(const std::string& permission) {
  if (permission == "android.permission.WRITE_EXTERNAL_STORAGE" ||
      permission == "android.permission.READ_EXTERNAL_STORAGE")
    return "access photos, media and files on your device";
  if (permission == "android.permission.CAMERA") return "take pictures and record video";
  // Only what follows the last dot is shown: "android.permission.VIBRATE" reads "use VIBRATE", and
  // a name without a dot is shown whole.
  size_t dot = permission.rfind('.');
  return "use " + (dot == std::string::npos ? permission : permission.substr(dot + 1));
}

}  // namespace

std::string OverlayPermissions::Question(const std::string& appName, const std::vector<std::string>& permissions) {
  std::string purposes;
  for (const std::string& p : permissions) {
    std::string purpose = Purpose(p);
    if (purposes.find(purpose) != std::string::npos) continue;  // read and write ask as one
    purposes += (purposes.empty() ? "" : " and ") + purpose;
  }
  return "Allow " + appName + " to " + purposes + "?";
}

void OverlayPermissions::RememberIn(std::filesystem::path file) {
  file_ = std::move(file);
  std::ifstream in(file_);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with("android.permission.") &&
        std::find(remembered_.begin(), remembered_.end(), line) == remembered_.end()) {
      remembered_.push_back(line);
      SetGranted(line, true);
    }
}

void OverlayPermissions::Allowed(const std::vector<std::string>& permissions) {
  if (file_.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  // Appending keeps the lines of earlier starts. A permission written twice does no harm, because
  // RememberIn skips a line it already holds.
  std::ofstream out(file_, std::ios::app);
  for (const std::string& p : permissions) out << p << '\n';
  if (!out) Debug::Log("cannot remember the permissions allowed in " + file_.string());
}

void OverlayPermissions::OnShow(const Request& request) {
  Dialog d;
  d.title = Question(appName_, request.permissions);
  d.buttons.push_back({"Deny", [this] { Answer(false); }});
  // The handler takes its own copy of the list, since the button is pressed after OnShow has
  // returned. Deny writes nothing to the file.
  d.buttons.push_back({"Allow", [this, asked = request.permissions] {
                         Answer(true);
                         Allowed(asked);
                       }});
  d.backButton = 0;  // Back on a permission dialog refuses, as on the phone
  overlay_.ShowDialog(std::move(d));
}

}  // namespace zk
