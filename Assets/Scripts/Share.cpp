#include "Assets/Scripts/Share.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "Assets/Scripts/Base64Convert.h"
#include "Assets/Scripts/Capture.h"
#include "Assets/Scripts/GameManager.h"
#include "platform/camera/Offscreen.h"
#include "platform/core/EngineFacades.h"
#include "platform/files/DurableWrite.h"
#include "platform/image/Encoders.h"
#include "platform/share/ShareSheet.h"

using namespace zk;

namespace {

void WritePicture(RgbImage picture, const std::filesystem::path& file) {
  EncodedImage png = EncodePng(picture);
  picture = {};
  std::string problem;
  // The share itself has gone out by now; a picture that is not there is an error to say.
  if (!png.Ok())
    Debug::LogError("share picture: " + png.error);
  else if (!WriteFileDurably(file, {reinterpret_cast<const char*>(png.bytes.data()), png.bytes.size()}, problem))
    Debug::LogError("share picture: " + problem);
}

}  // namespace

#ifdef ZORVIK_NO_THREADS
// A build without threads (the browser's) writes the picture at once.
class PictureWriter {
 public:
  void Write(RgbImage picture, const std::filesystem::path& file) { WritePicture(std::move(picture), file); }
};
#else
// Encodes and writes share pictures off the main thread, so a share never holds up a frame.
// Only the newest picture matters: each one replaces the file, so a waiting one is dropped.
class PictureWriter {
 public:
  PictureWriter() : thread_([this](std::stop_token stop) { Loop(stop); }) {}
  ~PictureWriter() {
    thread_.request_stop();
    wake_.notify_all();
  }

  void Write(RgbImage picture, std::filesystem::path file) {
    {
      std::lock_guard lock(mutex_);
      pending_ = Job{std::move(picture), std::move(file)};
    }
    wake_.notify_all();
  }

 private:
  struct Job {
    RgbImage picture;
    std::filesystem::path file;
  };

  void Loop(std::stop_token stop) {
    for (;;) {
      std::optional<Job> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return pending_ || stop.stop_requested(); });
        // A picture asked for before the app went away is still written.
        if (!pending_) return;
        job = std::exchange(pending_, std::nullopt);
      }
      WritePicture(std::move(job->picture), job->file);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::optional<Job> pending_;
  std::jthread thread_;  // last: it starts once the rest is ready and is joined first
};
#endif

void Share::Reflect(ClassBuilder<Share>& b) {
  b.Operation("ClickShare", &Share::ClickShare);
  b.Field("resultHost", &Share::resultHost, FieldRole::Setting)
      .Field("BaseURL", &Share::BaseURL)
      .Field("RESULT", &Share::RESULT)
      .Field("argumetStr", &Share::argumetStr)
      .Field("encryptedArgument", &Share::encryptedArgument)
      .Field("FinalURL", &Share::FinalURL)
      .Field("Subject", &Share::Subject);
}

Share::Share() = default;
Share::~Share() = default;

// The host is a scene value, set after construction; the address is whole before the first press.
void Share::Awake() { BaseURL = "http://" + resultHost + "/level_result.php"; }

void Share::ClickShare() {
  GameManager* gm = GameManager::instance;
  auto text = [](const std::optional<std::string>& v) { return v.value_or(""); };
  std::string lang = gm ? text(gm->lang) : "";
  if (lang == "kr") {
    Subject = "Zorvik 결과";
  } else if (lang == "jp") {
    Subject = "Zorvikの結果";
  } else if (lang == "es") {
    Subject = "Resultados de la Zorvik";
  } else {
    Subject = "Zorvik results";
    Debug::Log("기타");
  }
  argumetStr = gm ? text(gm->level) + "&" + text(gm->name) + "&" + lang + "&" + text(gm->score) : "&&&";
  encryptedArgument = Base64Convert::Encode(*argumetStr);
  FinalURL = BaseURL + RESULT + *encryptedArgument;
  StartRoutine(TakeSSAndShare());
}

Routine Share::TakeSSAndShare() {
  co_await WaitForEndOfFrame{};
  SaveScreenPicture();
  NativeShare().SetSubject(*Subject).SetUrl(*FinalURL).Share();
}

void Share::SaveScreenPicture() {
  const Vec2 size = Engine::Current().CanvasPixels();  // as a capture's
  int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  // The size a save makes, in the target's own layout: read with a plain copy, which the PNG
  // encoder takes as it is.
  RgbImage picture(w, Capture::PictureHeight(w), PixelLayout::Bgrx);
  std::string problem;
  std::unique_ptr<RenderTarget> screen = Offscreen::CreateTarget(w, h, 24, problem);
  if (screen) screen->WillRead({0, 0, picture.width, picture.height});
  if (!screen || !Offscreen::Render(nullptr, *screen, problem) ||
      !screen->ReadPixels({0, 0, picture.width, picture.height}, picture, 0, 0, problem)) {
    Debug::Log("share picture: " + problem);
    return;
  }
  screen.reset();
  std::filesystem::path folder = App::CachePath();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::filesystem::path file = folder / "shared img.jpg";
  TracePlatform("write-png " + file.string() + " " + std::to_string(picture.width) + "x" +
                std::to_string(picture.height));
  if (!writer_) writer_ = std::make_unique<PictureWriter>();
  writer_->Write(std::move(picture), file);
}
