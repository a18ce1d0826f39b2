/*
 * Offers a link for sharing: the system's own sheet is tried first, and if it does not take the
 * share, a layer with copy, open and e-mail rows goes onto the overlay. Each row carries a closure
 * with its own copy of the callbacks and the link. Mail links handed out are remembered with the
 * link inside them, so that LinkFailed can show the plain link again.
 */
#include "platform/backend/sdl/OverlayShare.h"

#include <vector>

#include "platform/ui/Text.h"

namespace zk {
namespace {

using namespace system_look;
constexpr Color kLinkInk{26, 90, 200, 255};
constexpr Color kButton = kAccentPale;
constexpr Color kButtonInk = kAccent;
constexpr float kPad = 56, kRow = 120, kGap = 24;

// A sheet that rises from the bottom: a title, the link, and one row per action. A touch beside
// it or the Back key closes it, as a phone's sheet does.
class SheetLayer final : public OverlayLayer {
 public:
  struct Action {
    std::string label;
    std::function<void()> run;
  };
  SheetLayer(std::string title, std::string link, std::vector<Action> actions)
      : title_(std::move(title)), link_(std::move(link)), actions_(std::move(actions)) {}

  void Draw(OverlayPainter& p, double) override {
    Vec2 canvas = p.Canvas();
    float inner = canvas.x - 2 * kPad;
    float titleH = p.TextHeight(title_, inner, 52, true), linkH = p.TextHeight(link_, inner, 36);
    float rows = static_cast<float>(actions_.size());
    // This sum must match the steps y takes below. Three actions give 3 * 120 + 2 * 24 = 408, and
    // with 176 of margins the sheet is 584 plus the two texts.
    float height = kPad + titleH + 24 + linkH + 40 + rows * kRow + (rows - 1) * kGap + kPad;
    top_ = canvas.y - height;
    p.Fill(canvas * 0.5f, canvas, kScrim);
    // The panel is 80 taller than the sheet and its centre 40 lower, so the top edge stays at top_
    // while the lower rounded corners fall below the canvas.
    p.Fill({canvas.x / 2, top_ + height / 2 + 40}, {canvas.x, height + 80}, kSheet, 40);
    float y = top_ + kPad;
    y += p.Text(title_, canvas.x / 2, y, inner, 52, kInk, true) + 24;
    y += p.Text(link_, canvas.x / 2, y, inner, 36, kLinkInk) + 40;
    // Rebuilt on each draw, so that Press tests the rows where they were last shown.
    slots_.clear();
    for (const Action& a : actions_) {
      Vec2 center{canvas.x / 2, y + kRow / 2}, size{inner, kRow};
      slots_.push_back({center, size});
      p.Fill(center, size, kButton, kRow / 2);
      p.Text(a.label, center.x, center.y - 28, inner - 40, 44, kButtonInk, true);
      if (focus_.At() == slots_.size() - 1) p.Ring(center, size, kRow / 2, kButtonInk);
      y += kRow + kGap;
    }
  }

  void Key(LayerKey key) override {
    if (std::optional<size_t> chosen = focus_.Key(key, actions_.size())) Run(*chosen);
  }

  bool Press(Vec2 down, Vec2 up) override {
    for (size_t i = 0; i < slots_.size(); ++i)
      if (Tapped(down, up, slots_[i].first, slots_[i].second)) {
        Run(i);
        return true;
      }
    // Both ends must lie above the sheet: a drag that starts on it and ends beside it does not
    // close it.
    if (down.y < top_ && up.y < top_) done = true;
    return true;
  }

  bool Back() override {
    done = true;
    return true;
  }

 private:
  void Run(size_t i) {
    if (done) return;
    // Set before the action runs, so that a second tap or key cannot run an action again.
    done = true;
    if (actions_[i].run) actions_[i].run();
  }

  std::string title_, link_;
  std::vector<Action> actions_;
  LayerFocus focus_;
  std::vector<std::pair<Vec2, Vec2>> slots_;
  float top_ = 0;
};

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

std::string PercentEncode(const std::string& s) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    // A negative char would index kHex out of range. As unsigned, the byte 0xC3 gives 12 and 3,
    // hence "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (Unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace

std::string MailtoLink(const std::string& subject, const std::string& url) {
  // Encoding both parts keeps an "&" inside the link from starting a new mail field: it becomes
  // "%26".
  return "mailto:?subject=" + PercentEncode(subject) + "&body=" + PercentEncode(url);
}

void OverlayShareSheet::Open(const ShareContent& content) {
  if (actions_.share && actions_.share(content)) return;
  // The handlers run after Open has returned, so they hold copies. The overlay can be a reference
  // because it owns the layer that runs them.
  ShareActions a = actions_;
  SystemOverlay& overlay = overlay_;
  std::string url = content.url, subject = content.subject;
  std::vector<SheetLayer::Action> actions = {
      {OwnWords("copy link"),
       [a, url, &overlay] {
         if (a.copy) a.copy(url);
         overlay.ShowNotice(OwnWords("Link copied"));
       }},
      {OwnWords("open link"),
       [a, url] {
         if (a.open) a.open(url);
       }},
      {OwnWords("e-mail"),
       [this, a, url, subject] {
         std::string mail = MailtoLink(subject, url);
         // Noted before the open, so that a failure reported from within that call already finds
         // it.
         mailed_[mail] = url;
         if (a.open) a.open(mail);
       }},
  };
  overlay_.Push(std::make_unique<SheetLayer>(subject, url, std::move(actions)));
}

void OverlayShareSheet::LinkFailed(const std::string& failed) {
  // With no mail program the player still wants the result's link, not the mail it was put in.
  auto mail = mailed_.find(failed);
  const std::string url = mail != mailed_.end() ? mail->second : failed;
  if (mail != mailed_.end()) mailed_.erase(mail);
  ShareActions a = actions_;
  SystemOverlay& overlay = overlay_;
  Dialog d;
  d.title = OwnWords("The link could not be opened");
  d.body = url;
  d.buttons = {{OwnWords("copy link"),
                [a, url, &overlay] {
                  if (a.copy) a.copy(url);
                  overlay.ShowNotice(OwnWords("Link copied"));
                }},
               {OwnWords("OK"), {}}};
  // Back picks "OK", which has no handler and just closes the notice.
  d.backButton = 1;
  overlay_.ShowDialog(std::move(d));
}

}  // namespace zk
