// DesktopAdView: the placeholders of the desktop services stand-in, drawn over the game.
//
// A full-screen panel for the splash and the rewarded video (with its countdown and a skip
// button: skipping forfeits the reward), a small panel for an interstitial (with a close
// button), a strip at the bottom for the banner and a small box for the large native ad.
// It mirrors engine::DesktopServicesHost::overlay() every frame and sends the player's
// clicks back to the host. Without a UI system in the world (headless) it draws nothing;
// the host's countdowns run all the same.
#pragma once

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"

namespace engine {
class GameObject;
class Text;
class DesktopServicesHost;
}  // namespace engine

namespace game {

class DesktopAdView : public engine::Component {
 public:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::DesktopServicesHost* Host() const;

  engine::WeakRef<engine::GameObject> root_, fullScreen_, inters_, banner_, native_, skip_;
  engine::WeakRef<engine::Text> title_, countdown_;
  engine::Subscription skipClick_, intersClose_, bannerClose_, bannerClick_, nativeClick_;
  int shownKind_ = -1;     // overlay kind the labels were last set for
  bool shownLoaded_ = false;
  int shownSeconds_ = -1;  // whole seconds the countdown label shows
};

}  // namespace game
