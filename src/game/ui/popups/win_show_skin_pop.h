// WinShowSkinPop: the skin award window. A gift (package time 0) is taken with one button
// and listed on the level's result screen; a trial offer is worn for its seconds, bought for
// good with a rewarded video, or given up.
#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "game/core/tables/level_records.h"
#include "game/ui/popup_controller.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

class WinShowSkinPop : public BasePop {
 public:
  void InitView(const PackageData& _packageData);
  // Takes the offer: a trial for its seconds, a gift for good. A skin already owned stays
  // owned (a trial would read back as not owned once it ran out).
  void getSkinClick();
  // A rewarded video buys the skin for good; a failed one changes nothing.
  void WatchGetClick();
  // The next enemy may drop another trial at once; the window closes.
  void giveUpClick();

  engine::WeakRef<engine::Text> title;  // the trial or the gift heading
  engine::WeakRef<engine::Image> skin_icon;
  engine::WeakRef<engine::Text> time_txt;
  engine::WeakRef<engine::Text> take_txt;  // the take button's words: a gift or a trial
  engine::WeakRef<engine::GameObject> TryBox;
  engine::WeakRef<engine::GameObject> getBox;
  PackageData packageData;
  std::vector<engine::Subscription> buttons;

 private:
  void Take(float time);
};

// Offers a skin package in the award window unless that window is open already (then the
// offer is lost). Returns whether it opened.
bool OfferSkinPackage(const PackageData& packageData);

engine::GameObject& BuildWinShowSkinPop(engine::GameObject& layer);

// Developer keys (with the developer switch on only): F4 offers a body skin the player lacks
// as a 30 s trial, F9 the first weapon skin not held as a gift. Lives on the popup layer.
class SkinOfferKeys : public engine::Component {
 public:
  void Update() override;
};

}  // namespace game
