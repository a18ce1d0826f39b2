#pragma once
// The screenshot package: saves a picture as a file at a path or into the gallery's album, and
// refreshes the gallery for a file. The backend provides it; the scene's ScreenshotSaver is how
// components use it.
#include <filesystem>
#include <string>

#include "platform/image/RgbImage.h"

namespace zk {

class SaveSteps;

enum class ImageType { JPG, PNG };

struct SaveReport {
  bool ok = false;
  std::string message;  // the saved file's path, or why it was not saved
};

class ScreenshotPackage {
 public:
  virtual ~ScreenshotPackage() = default;
  // Writes exactly `path` (as the app names it); the folder must exist.
  virtual SaveReport SaveAtPath(const PixelView& picture, const std::string& path, ImageType type, int quality) = 0;
  // Files the picture as `fileName` in the gallery's `album`, making the album when needed.
  virtual SaveReport SaveToGallery(const PixelView& picture, const std::string& album, const std::string& fileName,
                                   ImageType type, int quality) = 0;
  // Tells the gallery that the file is there; only a phone has one to tell.
  virtual void RefreshGallery(const std::string& path) = 0;
};

// The files themselves, written whole and durably (temporary file, fsync, rename). Both
// backends use it; they differ in where the gallery is and how app paths map to the machine.
class FileScreenshots final : public ScreenshotPackage {
 public:
  // `galleryRoot`: the app's path of the folder that holds the albums. App paths are mapped to
  // the machine's by the running app's services.
  explicit FileScreenshots(std::string galleryRoot);

  SaveReport SaveAtPath(const PixelView& picture, const std::string& path, ImageType type, int quality) override;
  SaveReport SaveToGallery(const PixelView& picture, const std::string& album, const std::string& fileName,
                           ImageType type, int quality) override;
  void RefreshGallery(const std::string&) override {}

  // Lets tests fail a step of the write (a full disk, ...); null: the real calls.
  SaveSteps* steps = nullptr;

 private:
  SaveReport Write(const PixelView& picture, const std::string& appPath, ImageType type, int quality);
  std::string galleryRoot_;
};

}  // namespace zk
