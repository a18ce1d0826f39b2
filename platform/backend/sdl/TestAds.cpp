/*
 * Draws a simulated ad network's banners and full-screen ad as an overlay layer and turns taps on
 * them into calls on the network. Draw copies the network's state and the clock into the layer;
 * presses and the Back key are judged against that copy, so they match the frame last drawn. The
 * input handlers post their calls through OnNetworkThread, and the reward goes through
 * AfterNextAdvance.
 */
#include "platform/backend/sdl/TestAds.h"

#include <cmath>
#include <string>

namespace zk {
namespace {

using ads::AdKind;

constexpr float kDpPerCanvasWidth = 360;
constexpr double kInterstitialWait = 3;  // seconds before the close control appears
constexpr double kRewardedWait = 5;      // and before a rewarded ad grants its reward

constexpr Color kBannerFill{246, 247, 250, 255};
constexpr Color kBannerEdge{196, 200, 210, 255};
constexpr Color kBadge{255, 193, 7, 255};
constexpr Color kInk{33, 33, 40, 255};
constexpr Color kQuiet{96, 100, 112, 255};
constexpr Color kShade{12, 12, 20, 235};
constexpr Color kPanel{255, 255, 255, 255};  // the full-screen ad's panel, and text on a dark fill
using system_look::kAccent;

bool Tapped(Vec2 down, Vec2 up, const AdBox& b) { return zk::Tapped(down, up, b.center, b.size); }

std::string SizeText(ads::AdSize s) { return std::to_string(s.width) + " x " + std::to_string(s.height); }

class TestAdLayer final : public OverlayLayer {
 public:
  explicit TestAdLayer(ads::SimulatedNetwork& network) : network_(network) {}

  void Draw(OverlayPainter& p, double now) override {
    canvas_ = p.Canvas();
    banners_ = network_.VisibleBanners();
    for (const auto& b : banners_) DrawBanner(p, b);
    std::optional<AdKind> showing = network_.Showing();
    // The countdown starts at the first draw that sees a different kind, and the reward is armed
    // again. The ad's end passes here too, with an empty value that makes the layer non-modal.
    if (showing != showingKind_) {
      showingKind_ = showing;
      shownAt_ = now;
      rewarded_ = false;
    }
    now_ = now;
    if (showing) DrawFullScreen(p, *showing, now - shownAt_);
  }

  bool Press(Vec2 down, Vec2 up) override {
    if (showingKind_) {
      AdKind kind = *showingKind_;
      // The close box counts only once the countdown is over; before that a tap on it does nothing
      // but is still taken. Both boxes come from the same Draw that sets showingKind_.
      if (CloseShown() && Tapped(down, up, closeBox_))
        network_.OnNetworkThread([this] { network_.CloseShowing(); });
      else if (Tapped(down, up, actionBox_))
        Raise(kind, ads::EventKind::Clicked);
      return true;  // a full-screen ad covers the game
    }
    for (const auto& b : banners_) {
      // The same box DrawBanner uses, so the tap area is what was drawn.
      AdBox box = BannerBox(canvas_, b.size, b.position);
      if (Tapped(down, up, box)) {
        Raise(b.kind, ads::EventKind::Clicked);
        return true;
      }
    }
    return false;
  }

  bool Back() override {
    if (!showingKind_) return false;
    // During the countdown Back is taken without effect, so it can't skip the wait.
    if (CloseShown()) network_.OnNetworkThread([this] { network_.CloseShowing(); });
    return true;
  }
  bool Modal() const override { return showingKind_.has_value(); }
  // Ignores the base's done flag: the layer stays up while no ad shows.
  bool Done(double) const override { return false; }
  // Banners change only when the network says so (its generation); a full-screen ad is modal and
  // drawn every frame for its countdown.
  bool Still() const override { return true; }

 private:
  // Reads showingKind_, so Draw must set that before it calls DrawFullScreen.
  double Wait() const { return showingKind_ == AdKind::Rewarded ? kRewardedWait : kInterstitialWait; }
  // Uses the last draw's time, so the control answers only if that frame showed it.
  bool CloseShown() const { return now_ - shownAt_ >= Wait(); }

  void Raise(AdKind kind, ads::EventKind what) {
    ads::NetworkEvent e;
    e.kind = what;
    // The kind and event are copied into the task, so it doesn't depend on this call's locals.
    network_.OnNetworkThread([this, kind, e] { network_.Raise(kind, e); });
  }

  void DrawBanner(OverlayPainter& p, const ads::SimulatedNetwork::BannerOnScreen& b) {
    AdBox box = BannerBox(canvas_, b.size, b.position);
    p.Fill(box.center, box.size, kBannerEdge);
    p.Fill(box.center, {box.size.x - 6, box.size.y - 6}, kBannerFill);
    float left = box.center.x - box.size.x / 2, top = box.center.y - box.size.y / 2;
    // A banner 750 units tall would otherwise get a badge 600 wide; with 150 it is 120 by 51.
    float unit = box.size.y < 300 ? box.size.y : 150;  // the badge and the type follow a banner's height
    p.Fill({left + unit * 0.55f, top + unit * 0.3f}, {unit * 0.8f, unit * 0.34f}, kBadge, 8);
    p.Text("Test Ad", left + unit * 0.55f, top + unit * 0.3f - unit * 0.14f, unit * 0.8f, unit * 0.2f, kInk, true);
    bool rect = b.size.height >= 250;
    float textTop = rect ? box.center.y - 90 : top + box.size.y * 0.18f;
    float width = box.size.x - (rect ? 120 : unit * 1.4f);
    // Shifted right to clear the badge: on a 960 by 150 strip the text area starts 157.5 units
    // from the left edge and the badge ends at 142.5.
    float x = rect ? box.center.x : box.center.x + unit * 0.35f;
    p.Text("This is a test ad (" + SizeText(b.size) + ")", x, textTop, width, rect ? 56 : unit * 0.3f, kInk, true);
    p.Text("Simulated ad network: no real ad is ever shown", x, textTop + (rect ? 90 : unit * 0.36f), width,
           rect ? 40 : unit * 0.2f, kQuiet);
  }

  void DrawFullScreen(OverlayPainter& p, AdKind kind, double shownFor) {
    bool rewarded = kind == AdKind::Rewarded;
    Vec2 c = canvas_ * 0.5f;
    p.Fill(c, canvas_, kShade);
    p.Fill({c.x, 150}, {300, 90}, kBadge, 20);
    p.Text("Test Ad", c.x, 122, 280, 48, kInk, true);
    p.Fill(c, {900, 900}, kPanel, 48);
    p.Text(rewarded ? "Rewarded test ad" : "Interstitial test ad", c.x, c.y - 360, 800, 72, kInk, true);
    p.Text(rewarded ? "Stay until the countdown ends to earn the reward." : "A full-screen ad would be here.", c.x,
           c.y - 200, 780, 46, kQuiet);
    p.Text("Simulated ad network: no real ad is ever shown", c.x, c.y - 60, 780, 40, kQuiet);
    actionBox_ = {{c.x, c.y + 260}, {560, 130}};
    p.Fill(actionBox_.center, actionBox_.size, kAccent, 65);
    p.Text("Learn more", c.x, c.y + 232, 520, 48, kPanel, true);

    double left = Wait() - shownFor;
    // The time left stays at or below zero on later frames, so the flag keeps the reward to one
    // per showing.
    if (rewarded && left <= 0 && !rewarded_) {
      rewarded_ = true;
      // Drawn in the frame: granted after it, where a recording's line for it acts in a replay.
      network_.AfterNextAdvance([this] { network_.RewardShowing({"coins", 10}); });
    }
    closeBox_ = {{canvas_.x - 110, 150}, {130, 130}};
    if (left > 0) {
      p.Fill(closeBox_.center, closeBox_.size, {60, 60, 70, 255}, 65);
      // Rounded up, so 4.2 seconds left reads 5 and the count never shows 0.
      p.Text(std::to_string(static_cast<int>(std::ceil(left))), closeBox_.center.x, closeBox_.center.y - 32, 120, 56,
             kPanel, true);
    } else {
      p.Fill(closeBox_.center, closeBox_.size, kPanel, 65);
      p.Text("\u00D7", closeBox_.center.x, closeBox_.center.y - 44, 120, 80, kInk, true);
    }
  }

  ads::SimulatedNetwork& network_;
  Vec2 canvas_;  // the painter's, as of the last draw
  std::vector<ads::SimulatedNetwork::BannerOnScreen> banners_;
  std::optional<AdKind> showingKind_;
  double shownAt_ = 0;
  double now_ = 0;
  bool rewarded_ = false;
  AdBox closeBox_, actionBox_;
};

}  // namespace

AdBox BannerBox(Vec2 canvas, ads::AdSize size, ads::AdPosition position) {
  // Canvas units per dp: a 1080 by 1920 canvas gives 3, so a 320 by 50 banner is 960 by 150,
  // centred at y 75 on top or 1845 at the bottom.
  float scale = canvas.x / kDpPerCanvasWidth;
  Vec2 s{static_cast<float>(size.width) * scale, static_cast<float>(size.height) * scale};
  float y = position == ads::AdPosition::Top ? s.y / 2 : canvas.y - s.y / 2;
  return {{canvas.x / 2, y}, s};
}

std::unique_ptr<OverlayLayer> MakeTestAdLayer(ads::SimulatedNetwork& network) {
  return std::make_unique<TestAdLayer>(network);
}

}  // namespace zk
