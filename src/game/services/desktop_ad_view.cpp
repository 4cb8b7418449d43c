// DesktopAdView: building the placeholder nodes once, then mirroring the host's overlay.
#include "game/services/desktop_ad_view.h"

#include <cmath>
#include <string>

#include "engine/services_host.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using Kind = engine::DesktopAdOverlay::Kind;

// The stand-in draws above the game's popups, below the toasts.
constexpr int kSortingOrder = 31000;

GameObject& Node(engine::World& world, GameObject& parent, const char* name, Vec2 anchorMin, Vec2 anchorMax,
                 Vec2 size, Vec2 position = {0, 0}) {
  GameObject& obj = world.CreateObject(name, &parent.transform());
  auto& rt = obj.AddComponent<engine::RectTransform>();
  rt.SetAnchors(anchorMin, anchorMax);
  rt.sizeDelta = size;
  rt.anchoredPosition = position;
  return obj;
}

engine::Image& Panel(GameObject& obj, const Color& color) {
  auto& img = obj.AddComponent<engine::Image>();
  img.SetColor(color);
  return img;
}

engine::Text& Label(engine::World& world, GameObject& parent, const std::string& text, int size, Vec2 anchorMin,
                    Vec2 anchorMax, float inset = 8) {
  // Different anchors stretch: a negative size delta insets the label on each side.
  GameObject& obj = Node(world, parent, "Label", anchorMin, anchorMax, {-2 * inset, -2 * inset});
  auto& t = obj.AddComponent<engine::Text>();
  t.SetText(text);
  t.SetFontSize(size);
  t.raycastTarget = false;
  return t;
}

engine::Button& ButtonNode(engine::World& world, GameObject& parent, const char* name, const std::string& text,
                           Vec2 anchor, Vec2 size, Vec2 position) {
  GameObject& obj = Node(world, parent, name, anchor, anchor, size, position);
  Panel(obj, {0.95f, 0.78f, 0.2f, 1});
  Label(world, obj, text, 28, {0, 0}, {1, 1}, 4).SetColor({0.15f, 0.1f, 0.05f, 1});
  return obj.AddComponent<engine::Button>();
}

}  // namespace

engine::DesktopServicesHost* DesktopAdView::Host() const {
  return dynamic_cast<engine::DesktopServicesHost*>(engine::FindServicesHost(world()));
}

void DesktopAdView::Awake() {
  engine::World& w = world();
  GameObject& root = w.CreateObject("DesktopAdCanvas");
  w.DontDestroyOnLoad(root);
  root.AddComponent<engine::Canvas>().sortingOrder = kSortingOrder;
  root_ = &root;

  // Full screen: splash and rewarded video. Its panel takes every press (the game is paused).
  GameObject& full = Node(w, root, "FullScreenAd", {0, 0}, {1, 1}, {0, 0});
  Panel(full, {0.06f, 0.07f, 0.12f, 0.97f});
  title_ = &Label(w, full, "", 44, {0, 0.55f}, {1, 0.7f});
  countdown_ = &Label(w, full, "", 80, {0, 0.38f}, {1, 0.55f});
  engine::Button& skip = ButtonNode(w, full, "Skip", "跳过", {1, 1}, {150, 70}, {-100, -80});
  skip_ = &skip.gameObject();
  skipClick_ = skip.onClick.Subscribe([this] {
    if (auto* h = Host()) h->SkipVideo();
  });
  fullScreen_ = &full;

  // Interstitial: a small panel in the middle.
  GameObject& inters = Node(w, root, "InterstitialAd", {0.5f, 0.5f}, {0.5f, 0.5f}, {520, 420});
  Panel(inters, {0.2f, 0.45f, 0.75f, 0.97f});
  Label(w, inters, "插屏广告", 40, {0, 0.45f}, {1, 0.85f});
  engine::Button& close = ButtonNode(w, inters, "Close", "关闭", {0.5f, 0}, {180, 70}, {0, 70});
  intersClose_ = close.onClick.Subscribe([this] {
    if (auto* h = Host()) h->CloseInterstitial();
  });
  inters_ = &inters;

  // Banner: a strip along the bottom edge, with a close button.
  GameObject& banner = Node(w, root, "BannerAd", {0, 0}, {1, 0}, {0, 110}, {0, 55});
  Panel(banner, {0.92f, 0.92f, 0.95f, 0.95f});
  Label(w, banner, "横幅广告", 30, {0, 0}, {1, 1}).SetColor({0.2f, 0.2f, 0.3f, 1});
  engine::Button& bannerClick = banner.AddComponent<engine::Button>();
  bannerClick.pressScale = 1;
  bannerClick_ = bannerClick.onClick.Subscribe([this] {
    if (auto* h = Host()) h->ClickAd(engine::native::kAdBanner);
  });
  engine::Button& bannerX = ButtonNode(w, banner, "Close", "×", {1, 0.5f}, {70, 70}, {-50, 0});
  bannerClose_ = bannerX.onClick.Subscribe([this] {
    if (auto* h = Host()) h->CloseBanner();
  });
  banner_ = &banner;

  // Large native ad: a box above the banner.
  GameObject& nat = Node(w, root, "NativeAd", {0.5f, 0}, {0.5f, 0}, {420, 240}, {0, 260});
  Panel(nat, {0.3f, 0.6f, 0.35f, 0.95f});
  Label(w, nat, "原生广告", 34, {0, 0}, {1, 1});
  engine::Button& natClick = nat.AddComponent<engine::Button>();
  natClick.pressScale = 1;
  nativeClick_ = natClick.onClick.Subscribe([this] {
    if (auto* h = Host()) h->ClickAd(engine::native::kAdNative);
  });
  native_ = &nat;

  Update();
}

void DesktopAdView::Update() {
  engine::DesktopServicesHost* host = Host();
  if (!host || !fullScreen_ || !inters_ || !banner_ || !native_) return;
  const engine::DesktopAdOverlay& o = host->overlay();

  const bool full = o.kind == Kind::Splash || o.kind == Kind::Video;
  if (fullScreen_->activeSelf() != full) fullScreen_->SetActive(full);
  const bool inters = o.kind == Kind::Interstitial && o.showing;
  if (inters_->activeSelf() != inters) inters_->SetActive(inters);
  if (banner_->activeSelf() != o.banner) banner_->SetActive(o.banner);
  if (native_->activeSelf() != o.bigNative) native_->SetActive(o.bigNative);
  if (!full) {
    shownKind_ = -1;
    return;
  }

  // Labels change only when what they say changes: no text work in a steady frame.
  if (shownKind_ != static_cast<int>(o.kind) || shownLoaded_ != o.showing) {
    shownKind_ = static_cast<int>(o.kind);
    shownLoaded_ = o.showing;
    shownSeconds_ = -1;
    if (title_) title_->SetText(o.kind == Kind::Video ? "奖励视频" : "开屏广告");
    if (skip_) skip_->SetActive(o.kind == Kind::Video && o.showing);
    if (!o.showing && countdown_) countdown_->SetText("加载中…");
  }
  if (o.showing && countdown_) {
    const int seconds = static_cast<int>(std::ceil(o.secondsLeft));
    if (seconds != shownSeconds_) {
      shownSeconds_ = seconds;
      countdown_->SetText(std::to_string(seconds));
    }
  }
}

void DesktopAdView::OnDestroy() {
  if (GameObject* root = root_.Get()) world().Destroy(*root);
}

}  // namespace game
