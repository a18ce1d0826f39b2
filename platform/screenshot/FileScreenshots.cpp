/*
 * Encodes a picture as JPEG or PNG and writes the bytes to a file, reporting failures as a message
 * instead of throwing them on. Both public saves end in Write, which maps the app's path to the
 * machine's; the gallery save first checks the two names and makes the album folder.
 */
#include <system_error>

#include "platform/core/EngineFacades.h"
#include "platform/files/DurableWrite.h"
#include "platform/image/Encoders.h"
#include "platform/screenshot/ScreenshotPackage.h"

namespace zk {

FileScreenshots::FileScreenshots(std::string galleryRoot) : galleryRoot_(std::move(galleryRoot)) {}

// `quality` counts only for JPEG. A successful report carries the app's path, not the mapped one.
SaveReport FileScreenshots::Write(const PixelView& picture, const std::string& appPath, ImageType type, int quality) {
  EncodedImage encoded = type == ImageType::JPG ? EncodeJpeg(picture, quality) : EncodePng(picture);
  if (!encoded.Ok()) return {false, encoded.error};
  std::string problem;
  // A view into `encoded`, not a copy, so `encoded` has to outlive the write.
  std::string_view bytes(reinterpret_cast<const char*>(encoded.bytes.data()), encoded.bytes.size());
  if (!WriteFileDurably(App::HostPath(appPath), bytes, problem, steps)) return {false, problem};
  return {true, appPath};
}

SaveReport FileScreenshots::SaveAtPath(const PixelView& picture, const std::string& path, ImageType type, int quality) {
  return Write(picture, path, type, quality);
}

SaveReport FileScreenshots::SaveToGallery(const PixelView& picture, const std::string& album,
                                          const std::string& fileName, ImageType type, int quality) {
  // Names come from the scene; one that climbs out of the gallery is refused.
  for (const std::string* part : {&album, &fileName})
    if (part->empty() || part->find('/') != std::string::npos || *part == "." || *part == "..")
      return {false, "not a name in the gallery: " + *part};
  std::string folder = galleryRoot_ + "/" + album;
  std::error_code ec;
  // An album that already exists is no error here, so repeated saves pass.
  std::filesystem::create_directories(App::HostPath(folder), ec);
  if (ec) return {false, folder + ": " + ec.message()};
  return Write(picture, folder + "/" + fileName, type, quality);
}

}  // namespace zk
