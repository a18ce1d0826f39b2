// The bare program beside which the game's start-up is measured a second time: the kind of work
// the game's first frame does, with plain libraries only. SDL's audio opened on a thread beside the
// drawing (as the game opens it), SDL_ttf opening the game's font files and drawing the main
// screen's texts, one PNG decoded by libpng, a gradient and flat boxes, presented through SDL's
// software renderer as bare_sdl presents. (bare_sdl first-frame stays the floor of SDL alone.)
//   bare_screen TITLE.png   draw and present the screen, print "first frame", wait for a signal
#include <SDL.h>
#include <SDL_ttf.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The sound card, opened as the game opens it: on a thread, shut again when none opens.
int OpenAudio(void*) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = [](void*, Uint8* stream, int len) { std::memset(stream, 0, static_cast<size_t>(len)); };
  SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (device) {
    SDL_PauseAudioDevice(device, 0);
    return static_cast<int>(device);
  }
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return 0;
}

SDL_Texture* Text(SDL_Renderer* r, TTF_Font* font, const char* text, SDL_Color color, SDL_Rect& at) {
  SDL_Surface* s = font ? TTF_RenderUTF8_Blended(font, text, color) : nullptr;
  if (!s) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  at.w = s->w;
  at.h = s->h;
  SDL_FreeSurface(s);
  return t;
}

SDL_Texture* Png(SDL_Renderer* r, const char* path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return nullptr;
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return nullptr;
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), static_cast<int>(image.width), static_cast<int>(image.height),
                                         32, static_cast<int>(image.width * 4), SDL_PIXELFORMAT_RGBA32);
  SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r, s) : nullptr;
  SDL_FreeSurface(s);
  return t;
}

// The main screen as the game lays it out (a 1080 x 1920 design scaled to the window), drawn with
// flat boxes where the game draws rounded, shaded ones.
void DrawFirstScreen(SDL_Renderer* r, int w, int h, const char* title) {
  auto px = [&](int design) { return design * h / 1920; };
  for (int y = 0; y < h; ++y) {
    SDL_SetRenderDrawColor(r, static_cast<Uint8>(36 + 70 * y / h), static_cast<Uint8>(26 + 40 * y / h),
                           static_cast<Uint8>(94 + 70 * y / h), 255);
    SDL_RenderDrawLine(r, 0, y, w, y);
  }
  const char* dir = "/usr/share/fonts/truetype/noto/";
  auto open = [&](const char* file, int size) { return TTF_OpenFont((std::string(dir) + file).c_str(), size); };
  TTF_Font* bold = open("NotoSans-Bold.ttf", px(52));
  TTF_Font* small = open("NotoSans-Bold.ttf", px(40));
  TTF_Font* regular = open("NotoSans-Regular.ttf", px(34));
  TTF_Font* emoji = open("NotoColorEmoji.ttf", 109);  // a bitmap face: one size, scaled down
  if (SDL_Texture* t = Png(r, title)) {
    SDL_Rect at{w / 2 - px(500), px(960 - 520 - 125), px(1000), px(250)};
    SDL_RenderCopy(r, t, nullptr, &at);
    SDL_DestroyTexture(t);
  }
  SDL_Rect name{w / 2 - px(400), px(700), px(800), px(140)};
  SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
  SDL_RenderFillRect(r, &name);
  SDL_Rect start{w / 2 - px(290), px(940), px(580), px(140)};
  SDL_SetRenderDrawColor(r, 255, 184, 28, 255);
  SDL_RenderFillRect(r, &start);
  SDL_Rect how{w / 2 - px(290), px(1130), px(580), px(120)};
  SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
  SDL_RenderDrawRect(r, &how);
  struct Label {
    TTF_Font* font;
    const char* text;
    int x, y;  // design centre
    SDL_Color color;
  };
  const SDL_Color ink{40, 30, 60, 255}, white{255, 255, 255, 255};
  SDL_Rect adFree{px(900) - px(85), px(1465) - px(85), px(170), px(170)};
  SDL_RenderFillRect(r, &adFree);
  const Label labels[] = {{bold, "Start", 540, 1010, ink},
                          {bold, "How to play", 540, 1190, white},
                          {small, "AD", 900, 1440, ink},
                          {small, "free", 900, 1490, ink},
                          {regular, "5", 880, 190, white}};
  for (const Label& l : labels) {
    SDL_Rect at{};
    if (SDL_Texture* t = Text(r, l.font, l.text, l.color, at)) {
      at.x = l.x * h / 1920 - at.w / 2;
      at.y = px(l.y) - at.h / 2;
      SDL_RenderCopy(r, t, nullptr, &at);
      SDL_DestroyTexture(t);
    }
  }
  const char* icons[] = {"\U0001F310", "\U0001F381", "\U0001F50A", "\U0001F514", "\U0001F50D"};
  const int iconX[] = {90, 180, 410, 640, 820}, iconY[] = {110, 1465, 1465, 1465, 190};
  for (int i = 0; i < 5; ++i) {
    SDL_Rect disc{px(iconX[i]) - px(85), px(iconY[i]) - px(85), px(170), px(170)};
    SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
    if (i > 0 && i < 4) SDL_RenderFillRect(r, &disc);
    SDL_Rect at{};
    if (SDL_Texture* t = Text(r, emoji, icons[i], {0, 0, 0, 255}, at)) {
      at = {px(iconX[i]) - px(40), px(iconY[i]) - px(40), px(i == 4 ? 40 : 80), px(i == 4 ? 40 : 80)};
      SDL_RenderCopy(r, t, nullptr, &at);
      SDL_DestroyTexture(t);
    }
  }
  SDL_RenderPresent(r);
  for (TTF_Font* f : {bold, small, regular, emoji})
    if (f) TTF_CloseFont(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  // The game's window: the phone's proportions, as large as the desktop lets them be.
  int width = 540, height = 960;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 200 && usable.h - 40 < 1920) {
    height = usable.h - 40;
    width = 1080 * height / 1920;
  }
  SDL_Window* w =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!r) return 1;
  SDL_Thread* audio = SDL_CreateThread(OpenAudio, "audio", nullptr);
  if (TTF_Init() != 0) return 1;
  DrawFirstScreen(r, width, height, argv[1]);
  std::printf("first frame\n");
  std::fflush(stdout);
  for (SDL_Event e; SDL_WaitEvent(&e) && e.type != SDL_QUIT;) {
  }
  int device = 0;
  SDL_WaitThread(audio, &device);
  if (device) SDL_CloseAudioDevice(static_cast<SDL_AudioDeviceID>(device));
  TTF_Quit();
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
