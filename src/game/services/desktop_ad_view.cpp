// DesktopAdView: building the placeholder nodes once, then mirroring the host's overlay.
#include "game/services/desktop_ad_view.h"

#include <cmath>
#include <string>

#include "engine/services_host.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "game/ui/widgets/widgets.h"

namespace game {
namespace {

using engine::GameObject;
using Kind = engine::DesktopAdOverlay::Kind;

// The stand-in draws above the game's popups, below the toasts.
constexpr int kSortingOrder = widgets::layer::kAdView;

}  // namespace

// Looked up afresh on each call, so no pointer to the host is kept between frames. The cast gives
// null when the world has no host or one of another type, so callers test the result.
engine::DesktopServicesHost* DesktopAdView::Host() const {
  return dynamic_cast<engine::DesktopServicesHost*>(engine::FindServicesHost(world()));
}

// Builds the panels under one canvas and keeps weak references to what Update changes. The button
// handlers only pass the click to the host and hide nothing themselves: a panel disappears when a
// later Update sees the changed overlay. The subscriptions are stored in members so that they live
// as long as the component.
void DesktopAdView::Awake() {
  namespace w = widgets;
  using w::Place;
  engine::World& world = this->world();
  GameObject& root = w::MakeCanvas(world, "DesktopAdCanvas", kSortingOrder).gameObject();
  // The canvas outlives scene changes, so it does not go away with a scene; OnDestroy removes it.
  world.DontDestroyOnLoad(root);
  root_ = &root;

  // Full screen: splash and rewarded video. Its backdrop takes every press (the game is paused).
  GameObject& full = w::MakeBackdrop(root, "FullScreenAd", 0.97f).gameObject();
  title_ = &w::MakeLabel(full, "Title", Place::Band({0, 0.55f}, {1, 0.7f}, 8), "", w::TextStyle::Gold(44));
  countdown_ = &w::MakeLabel(full, "Countdown", Place::Band({0, 0.38f}, {1, 0.55f}, 8), "", w::TextStyle::Light(w::font::kHuge));
  engine::Button& skip = w::MakeButton(full, "Skip", Place::At({1, 1}, {150, 70}, {-100, -80}), "跳过", w::Tone::Grey);
  skip_ = &skip.gameObject();
  skipClick_ = skip.onClick.Subscribe([this] {
    if (auto* h = Host()) h->SkipVideo();
  });
  fullScreen_ = &full;

  // Interstitial: a small panel in the middle.
  GameObject& inters = w::MakePanel(root, "InterstitialAd", Place::At({0.5f, 0.5f}, {520, 420}), w::Tone::Blue).gameObject();
  w::MakeLabel(inters, "Label", Place::Band({0, 0.45f}, {1, 0.85f}, 8), "插屏广告", w::TextStyle::Light(40));
  engine::Button& close = w::MakeButton(inters, "Close", Place::At({0.5f, 0}, {180, 70}, {0, 70}), "关闭");
  intersClose_ = close.onClick.Subscribe([this] {
    if (auto* h = Host()) h->CloseInterstitial();
  });
  inters_ = &inters;

  // Banner: a strip along the bottom edge, with a close button.
  GameObject& banner = w::MakePanel(root, "BannerAd", Place::Bottom(110), w::Tone::Cream).gameObject();
  w::MakeLabel(banner, "Label", Place::Fill(8), "横幅广告", w::TextStyle::Dark());
  engine::Button& bannerClick = banner.AddComponent<engine::Button>();
  bannerClick.pressScale = 1;
  bannerClick_ = bannerClick.onClick.Subscribe([this] {
    if (auto* h = Host()) h->ClickAd(engine::native::kAdBanner);
  });
  engine::Button& bannerX = w::MakeRoundButton(banner, "Close", Place::At({1, 0.5f}, {70, 70}, {-50, 0}), "×");
  bannerClose_ = bannerX.onClick.Subscribe([this] {
    if (auto* h = Host()) h->CloseBanner();
  });
  banner_ = &banner;

  // Large native ad: a box above the banner.
  GameObject& nat = w::MakePanel(root, "NativeAd", Place::At({0.5f, 0}, {420, 240}, {0, 260}), w::Tone::Green).gameObject();
  w::MakeLabel(nat, "Label", Place::Fill(8), "原生广告", w::TextStyle::Light(34));
  engine::Button& natClick = nat.AddComponent<engine::Button>();
  natClick.pressScale = 1;
  nativeClick_ = natClick.onClick.Subscribe([this] {
    if (auto* h = Host()) h->ClickAd(engine::native::kAdNative);
  });
  native_ = &nat;

  // Brings the freshly built panels in line with the overlay at once instead of waiting for the
  // next frame.
  Update();
}

void DesktopAdView::Update() {
  engine::DesktopServicesHost* host = Host();
  if (!host || !fullScreen_ || !inters_ || !banner_ || !native_) return;
  const engine::DesktopAdOverlay& o = host->overlay();

  // Splash and video fill the screen even while still loading, so that the loading text can be
  // seen; the interstitial panel waits until the ad is showing.
  const bool full = o.kind == Kind::Splash || o.kind == Kind::Video;
  if (fullScreen_->activeSelf() != full) fullScreen_->SetActive(full);
  const bool inters = o.kind == Kind::Interstitial && o.showing;
  if (inters_->activeSelf() != inters) inters_->SetActive(inters);
  if (banner_->activeSelf() != o.banner) banner_->SetActive(o.banner);
  if (native_->activeSelf() != o.bigNative) native_->SetActive(o.bigNative);
  if (!full) {
    // Forgets the last kind, so the next full-screen ad sets its labels again even if it is the
    // same kind, as with two videos in a row.
    shownKind_ = -1;
    return;
  }

  // Labels change only when what they say changes: no text work in a steady frame.
  if (shownKind_ != static_cast<int>(o.kind) || shownLoaded_ != o.showing) {
    shownKind_ = static_cast<int>(o.kind);
    shownLoaded_ = o.showing;
    // No real countdown is -1, so the block below writes the number even if it equals the last one
    // shown.
    shownSeconds_ = -1;
    if (title_) title_->SetText(o.kind == Kind::Video ? "奖励视频" : "开屏广告");
    if (skip_) skip_->SetActive(o.kind == Kind::Video && o.showing);
    if (!o.showing && countdown_) countdown_->SetText("加载中…");
  }
  if (o.showing && countdown_) {
    // Rounds up, so 4.2 seconds left reads 5, and 0 appears only once no time is left.
    const int seconds = static_cast<int>(std::ceil(o.secondsLeft));
    if (seconds != shownSeconds_) {
      shownSeconds_ = seconds;
      countdown_->SetText(std::to_string(seconds));
    }
  }
}

void DesktopAdView::OnDestroy() {
  // The weak reference yields null if the canvas is already gone, and then there is nothing to
  // destroy.
  if (GameObject* root = root_.Get()) world().Destroy(*root);
}

}  // namespace game
