// What a screenshot costs from the end of the frame to the file on disk (draw the camera off
// screen, read the picture, JPEG, durable write), beside libjpeg-turbo encoding the same pixels
// alone; and the share picture: the part on the main thread, and its PNG beside libpng's fastest.
#include <benchmark/benchmark.h>
#include <png.h>
#include <turbojpeg.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "Assets/Scripts/Capture.h"
#include "platform/camera/Offscreen.h"
#include "platform/image/Encoders.h"
#include "platform/render/SoftwareCameras.h"
#include "platform/screenshot/ScreenshotPackage.h"
#include "tests/support/GameFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The result screen of a run, with the window's off-screen renderer and picture files.
struct ResultScreen {
  zk::render::SoftwareCameras cameras;
  zk::FileScreenshots files{""};
  std::unique_ptr<zt::GameFixture> game;
  ResultScreen() {
    zt::GameOptions o;
    o.media.cameras = &cameras;
    o.media.screenshots = &files;
    game = std::make_unique<zt::GameFixture>(o);
    game->Recorder().enabled = false;
    game->Game().StartGame();
    game->Memory().Challenge();
    game->Frames(40);
    game->Select(game->AnyWrong());
    game->Frames(130);
  }
  zk::Camera& Camera() { return *game->GetScene().FindComponent<zk::Camera>(); }
  int W() { return static_cast<int>(game->GetEngine().ScreenSize().x); }
  int H() { return static_cast<int>(game->GetEngine().ScreenSize().y); }

  // The steps of a capture after its wait for the end of the frame, as the components take them:
  // the target drawn, its pixels lent to `use` (a capture's) or copied (`copy`, a share's).
  template <class F>
  void Draw(F use, zk::RgbImage* copy = nullptr) {
    std::string problem;
    const zk::RectInt region{0, 0, W(), Capture::PictureHeight(W())};
    auto target = zk::Offscreen::CreateTarget(W(), H(), 24, problem);
    target->WillRead(region);
    Camera().targetTexture = target.get();
    Camera().Render(problem);
    zk::Offscreen::SetReadSource(target.get());
    std::optional<zk::PixelView> pixels = copy ? std::nullopt : zk::Offscreen::PixelsInPlace(region);
    zk::RgbImage picture;
    if (!pixels) {
      picture = zk::RgbImage(region.width, region.height, copy ? copy->layout : zk::PixelLayout::Bgrx);
      zk::Offscreen::ReadPixels(picture, region, 0, 0, problem);
      pixels = picture;
    }
    use(*pixels);
    Camera().targetTexture = nullptr;
    zk::Offscreen::SetReadSource(nullptr);
    if (copy) *copy = std::move(picture);
  }
  // In the target's own layout, as both take it, or in plain RGB (for libpng's floors).
  zk::RgbImage RenderAndRead(zk::PixelLayout layout = zk::PixelLayout::Bgrx) {
    zk::RgbImage picture;
    picture.layout = layout;
    Draw([](const zk::PixelView&) {}, &picture);
    return picture;
  }
  // On a real disk, not the fixture's memory folder: the fsyncs are part of the cost.
  void Save(const zk::PixelView& picture, bool inMemory = false) {
    auto* saver = game->GetScene().FindComponent<zk::ScreenshotSaver>();
    saver->SaveAtPath(picture, ((inMemory ? game->Home() : disk) / "shot.jpg").string(), zk::ImageType::JPG, 75);
  }
  ~ResultScreen() { std::filesystem::remove_all(disk); }
  std::filesystem::path disk = [] {
    std::string t = (std::filesystem::temp_directory_path() / "zorvik-bench-XXXXXX").string();
    return std::filesystem::path(mkdtemp(t.data()));
  }();
};

// The same encode as the package's, straight on libjpeg-turbo, of the pixels as they were read.
size_t BareJpeg(tjhandle tj, const zk::RgbImage& p) {
  unsigned char* out = nullptr;
  unsigned long size = 0;
  tjCompress2(tj, p.rgb.data(), p.width, static_cast<int>(p.RowBytes()), p.height,
              p.layout == zk::PixelLayout::Bgrx ? TJPF_BGRX : TJPF_RGB, &out, &size, TJSAMP_420, 75, 0);
  tjFree(out);
  return size;
}

// Both in one loop, so that the ratio is of one machine at one moment. Argument 0 writes to the
// temporary folder's disk, 1 to memory (/dev/shm), where the fsyncs cost nothing.
void BM_CaptureToDiskVsBareJpeg(benchmark::State& state) {
  bool inMemory = state.range(0) == 1;
  ResultScreen s;
  auto capture1 = [&] { s.Draw([&](const zk::PixelView& p) { s.Save(p, inMemory); }); };
  capture1();  // warm caches, as every capture after the first finds them
  tjhandle tj = tjInitCompress();
  zk::RgbImage same = s.RenderAndRead();
  double capture = 0, bare = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    capture1();
    auto t1 = Clock::now();
    benchmark::DoNotOptimize(BareJpeg(tj, same));
    auto t2 = Clock::now();
    capture += Ms(t1 - t0);
    bare += Ms(t2 - t1);
  }
  tjDestroy(tj);
  auto n = static_cast<double>(state.iterations());
  state.counters["capture_ms"] = capture / n;
  state.counters["bare_jpeg_ms"] = bare / n;
  state.counters["ratio"] = capture / bare;
}
BENCHMARK(BM_CaptureToDiskVsBareJpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Each step of the capture alone.
void BM_CaptureRenderAndRead(benchmark::State& state) {
  ResultScreen s;
  auto lent = [](const zk::PixelView& p) { benchmark::DoNotOptimize(p.pixels); };
  s.Draw(lent);
  for (auto _ : state) s.Draw(lent);
}
BENCHMARK(BM_CaptureRenderAndRead)->Unit(benchmark::kMillisecond);

void BM_CaptureEncodeAndWrite(benchmark::State& state) {
  ResultScreen s;
  zk::RgbImage p = s.RenderAndRead();
  for (auto _ : state) s.Save(p);
}
BENCHMARK(BM_CaptureEncodeAndWrite)->Unit(benchmark::kMillisecond);

// What a share holds the main thread for: the picture drawn and read, handed to the writer.
void BM_ShareMainThread(benchmark::State& state) {
  ResultScreen s;
  s.RenderAndRead();
  for (auto _ : state) {
    zk::RgbImage p = s.RenderAndRead();
    zk::RgbImage handed = std::move(p);
    benchmark::DoNotOptimize(handed.rgb.data());
  }
}
BENCHMARK(BM_ShareMainThread)->Unit(benchmark::kMillisecond);

// libpng on the same picture at a compression level and filter set.
size_t LibPng(const zk::RgbImage& p, int level, int filters) {
  struct Sink {
    size_t bytes = 0;
  } sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(
      png, &sink, [](png_structp s, png_bytep, png_size_t n) { static_cast<Sink*>(png_get_io_ptr(s))->bytes += n; },
      nullptr);
  png_set_compression_level(png, level);
  if (filters >= 0) png_set_filter(png, PNG_FILTER_TYPE_BASE, filters);
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
  png_write_info(png, info);
  for (int y = 0; y < p.height; ++y) png_write_row(png, const_cast<png_bytep>(p.Row(y)));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return sink.bytes;
}

const zk::RgbImage& SharePicture(zk::PixelLayout layout = zk::PixelLayout::Rgb) {
  static ResultScreen s;
  static zk::RgbImage rgb = s.RenderAndRead(zk::PixelLayout::Rgb), bgrx = s.RenderAndRead();
  return layout == zk::PixelLayout::Rgb ? rgb : bgrx;
}

// As the share hands it over: the target's own layout.
void BM_SharePngOurs(benchmark::State& state) {
  const zk::RgbImage& p = SharePicture(zk::PixelLayout::Bgrx);
  size_t bytes = 0;
  for (auto _ : state) bytes = zk::EncodePng(p).bytes.size();
  state.counters["KB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_SharePngOurs)->Unit(benchmark::kMillisecond);

// libpng's fastest compression, with its own choice of filters, and with none at all.
void BM_SharePngLibpngLevel1(benchmark::State& state) {
  const zk::RgbImage& p = SharePicture();
  size_t bytes = 0;
  for (auto _ : state) bytes = LibPng(p, 1, -1);
  state.counters["KB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_SharePngLibpngLevel1)->Unit(benchmark::kMillisecond);

void BM_SharePngLibpngLevel0(benchmark::State& state) {
  const zk::RgbImage& p = SharePicture();
  size_t bytes = 0;
  for (auto _ : state) bytes = LibPng(p, 0, PNG_FILTER_NONE);
  state.counters["KB"] = static_cast<double>(bytes) / 1024;
}
BENCHMARK(BM_SharePngLibpngLevel0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
