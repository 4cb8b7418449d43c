// MaterialLockPop: the cost panel of doors and upgrade stations. While the character stands
// in the object's trigger it pays ore from the wallet by itself, tick by tick at an
// accelerating rhythm, shows each unit flying from the character to the object, and runs the
// unlock or upgrade when nothing remains. What was paid stays paid when the character leaves.
//
// One panel in the popup layer serves every door (tag MaterialLockPop, a follow-object
// popup); each upgrade station owns a panel of its own.
//
//   the rhythm    a tick every kFirstInterval s; after every kTicksPerStep + 1 ticks the
//                 interval shrinks by kIntervalStep, down to kShortestInterval (0.15 s, then
//                 0.05 s after four ticks, 0.015 s after eight); each show starts over
//   a tick        takes up to kUnitsPerTick units, in cost order, of the ores the wallet
//                 holds: the wallet is debited and the remaining list counted down at once,
//                 the units fly from the character to fly_target, and the first unit's
//                 arrival refreshes the list and completes the purchase when nothing remains
//   entries       children "Image" (the ore icon), "count_lab" (doors: paid so far;
//                 stations: still needed) and, on doors, "slash_lab" and "total_lab" (the
//                 full amount)
//
// A purchase whose last units are still flying when the panel moves to another object (or
// is hidden) completes for the object they were paid to. A panel that opens with nothing
// left to pay completes at its first tick. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/core/consume_material.h"
#include "game/core/enums.h"

namespace engine {
class Camera;
class Image;
class RectTransform;
class Text;
class Transform;
}  // namespace engine

namespace game {
namespace widgets {
class ProgressBar;
class TemplateList;
}  // namespace widgets

class MaterialLockPop : public engine::Component {
 public:
  using Materials = std::vector<ConsumeMaterial>;
  using UpdateAction = std::function<void(const Materials&)>;

  static constexpr float kFirstInterval = 0.15f;     // seconds between the first ticks
  static constexpr float kIntervalStep = 0.1f;       // the interval shrinks by this
  static constexpr float kShortestInterval = 0.015f;
  static constexpr int kTicksPerStep = 3;            // the interval shrinks when the count exceeds it
  static constexpr int kUnitsPerTick = 2;
  static constexpr float kStationScale = 1.5f;       // a station panel's resting scale
  static constexpr float kIconX = 104;               // a station entry's icon, right of its count
  static constexpr int kWideCount = 100;             // from here the icon moves behind the count
  static constexpr float kLabelGap = 50;             // between a count and what follows it

  ElementType elementType = ElementType::Door;

  // --- parts (set by BuildMaterialLockPop) ---
  engine::WeakRef<engine::Image> image;            // a station's tier image
  engine::WeakRef<engine::Text> lv_lab;            // a station's level
  engine::WeakRef<widgets::TemplateList> layout;   // the cost entries
  engine::WeakRef<engine::GameObject> MAX;         // shown instead of layout at the top level
  engine::WeakRef<engine::RectTransform> rectTrans;  // placed over the followed object
  engine::WeakRef<widgets::ProgressBar> progress;  // a door's paid share of its whole cost
  engine::Vec2 offset{0, 0};                       // canvas units from the followed object's projection
  engine::WeakRef<engine::GameObject> follow_obj;
  // The count's colour: [0] when the wallet holds less than is still needed, [1] otherwise.
  std::array<engine::Color, 2> fonts{};

  // --- state ---
  engine::WeakRef<engine::GameObject> fly_target;  // paid ore flies to its transform
  std::function<void()> upgradeCallBack;
  Materials consumeMaterials;      // the full cost
  Materials now_consumeMaterials;  // still to pay, index by index with consumeMaterials
  UpdateAction UpdateCallBack;     // the door stores the remaining list through it
  engine::WeakRef<engine::Camera> Game_Camera;
  bool is_enough = false;  // nothing remains to pay
  bool isMax = false;      // the station has no further level; never cleared
  float full_del_time = kFirstInterval;
  float fly_del_time = kFirstInterval;
  int32_t speed_full_count = 0;

  // A station sets its panel up once: forgets the stored remaining list and callback.
  void Init();
  // Shows the panel and starts paying. Doors pass their full and remaining costs, themselves
  // as the followed object and an action that stores the remaining list back; stations pass
  // null for those (the cost comes from the station's level). Returns whether nothing remains.
  bool onShow(const Materials* _consumeMaterials, const Materials* now_consumeMaterials,
              engine::GameObject* _follow_obj, engine::Camera* _Game_Camera, std::function<void()> _upgradeCallBack,
              engine::Transform* fly_target, UpdateAction UpdateCallBack);
  // Stations hide their panel when the character leaves.
  void onHide();
  // Completes the purchase (the last needed ore arrived). Nothing at the top level or while
  // something remains.
  void upGradeClick();

  // Refreshes the level, tier image and cost list (labels pop when is_scale and a number
  // changed). Returns is_enough.
  bool UpdateUi(bool is_scale);
  // Puts the panel over follow_obj as Game_Camera sees it.
  void UpdateNamePosition();

  // Units sent flying whose arrival has not come yet (tests, the bot).
  int unitsInFlight() const { return inFlight_; }
  // What is still to pay once paying has begun (the counts the panel shows), else null.
  const Materials* remaining() const { return hasRemaining_ ? &now_consumeMaterials : nullptr; }

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct Portion {
    size_t index;
    int amount;
  };
  // A tick's arrival, bound to the show it was paid in.
  struct Arrival {
    uint32_t show;
    bool completes;  // the tick paid the last units
  };

  bool InitMaterialLayout(bool is_scale);
  bool InitItem(bool is_scale, engine::GameObject& item, ConsumeMaterial& consumeMaterial,
                const ConsumeMaterial& now_consumeMaterial);
  // The tick's portion of a request of `count` units into portion_.
  void getFullMaterialType(int count);
  void Tick();
  void Arrive(const Arrival& a);
  bool HasLevel() const { return elementType != ElementType::Door; }

  std::vector<Portion> portion_;        // kept: a tick allocates nothing
  bool hasRemaining_ = false;           // now_consumeMaterials is set (stations start without)
  uint32_t show_ = 0;                   // counts shows and hides
  int inFlight_ = 0;
  // The purchases of ticks that paid the last units, until their first unit arrives.
  struct Pending {
    uint32_t show;
    std::function<void()> upgrade;
  };
  std::vector<Pending> pending_;
};

// Makes a cost panel for `elementType` under `parent` (a UI layer), inactive.
engine::GameObject& BuildMaterialLockPop(engine::GameObject& parent, ElementType elementType);
// The door panel of the popup layer's window table.
engine::GameObject& BuildDoorLockPop(engine::GameObject& layer);

}  // namespace game
