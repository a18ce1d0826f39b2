/*
 * Passes save requests from the scene to the engine's screenshot package and raises the outcome as
 * an event. Each save leaves a trace line, looks the package up, and gives its report to Report,
 * which picks the success or the error event. Handlers run inside the save call.
 */
#include "platform/screenshot/ScreenshotSaver.h"

#include <cstdio>

#include "platform/core/EngineFacades.h"

namespace zk {
namespace {

std::string Size(const PixelView& p) { return std::to_string(p.width) + "x" + std::to_string(p.height); }

// Stands in for the package's own report, so a caller on a platform without one still gets an
// error event.
SaveReport NoPackage() { return {false, "this platform cannot save pictures"}; }

}  // namespace

MessageEvent ScreenshotSaver::onSuccess;
MessageEvent ScreenshotSaver::onError;

void ScreenshotSaver::Reflect(ClassBuilder<ScreenshotSaver>& b) {
  b.Field("albumName", &ScreenshotSaver::albumName, FieldRole::Setting)
      .Field("fileName", &ScreenshotSaver::fileName, FieldRole::Setting);
}

void ScreenshotSaver::Report(const SaveReport& report) {
  if (report.ok)
    onSuccess.Raise(report.message);
  else
    onError.Raise(report.message);
}

void ScreenshotSaver::SaveAtPath(const PixelView& picture, const std::string& path, ImageType type, int quality) {
  TracePlatform("save-jpeg " + path + " " + std::to_string(quality) + " " + Size(picture));
  ScreenshotPackage* package = Engine::Current().Screenshots();
  Report(package ? package->SaveAtPath(picture, path, type, quality) : NoPackage());
}

void ScreenshotSaver::SaveToGallery(const PixelView& picture, ImageType type, int quality) {
  TracePlatform("save-gallery " + std::to_string(quality) + " " + Size(picture));
  // App::Now supplies the time, so the stamp follows the app's clock.
  LocalTime t = App::Now();
  char stamp[32];
  // Zero-padded fields make names sort by time: 5 March 2024, 14:07:09 gives
  // "_20240305_140709.jpg", 20 characters plus the terminator.
  std::snprintf(stamp, sizeof stamp, "_%04d%02d%02d_%02d%02d%02d.jpg", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  ScreenshotPackage* package = Engine::Current().Screenshots();
  Report(package ? package->SaveToGallery(picture, albumName, fileName + stamp, type, quality) : NoPackage());
}

// Raises neither event; with no package the call leaves just its trace line.
void ScreenshotSaver::RefreshGallery(const std::string& path) {
  TracePlatform("gallery-refresh " + path);
  if (ScreenshotPackage* package = Engine::Current().Screenshots()) package->RefreshGallery(path);
}

}  // namespace zk
