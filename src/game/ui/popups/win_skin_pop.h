// WinSkinPop: the skin window. Three tabs (body, pick, weapon), each a grid of the table's
// skins of that kind: a skin not held shows its kind's locked badge, a held one its icon, a
// trial its time left, the worn one a larger icon on a gold tile and a tick. Pressing a held
// skin wears it. Opens on the weapon tab.
//
//   PopSkinItem  one tile of the grid; counts a shown trial down in real seconds and ends it
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/event.h"
#include "engine/object.h"
#include "game/core/enums.h"
#include "game/core/tables/table_records.h"
#include "game/ui/popup_controller.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

namespace widgets {
class TemplateList;
}

class PopSkinItem : public engine::Component {
 public:
  enum ClickType { kNotHeld = 0, kCanWear = 1, kWorn = 2 };

  void InitItem(int i, const SkinData& _skinData, const std::string& use_skin_id, std::function<void()> _changeCall);
  void Update() override;
  void ItemClick();

  engine::WeakRef<engine::Image> bg;
  engine::WeakRef<engine::Image> icon;
  engine::WeakRef<engine::Image> un_lock;
  engine::WeakRef<engine::GameObject> equip_icon;
  engine::WeakRef<engine::Text> time_txt;
  engine::WeakRef<engine::GameObject> timeBox;
  float try_time = 0;
  int click_type = kNotHeld;
  // The record is looked up by id whenever it is read: table records may move.
  std::string skin_id;
  SkinType skin_type = SkinType::Player;
  std::function<void()> changeCall;
  engine::Subscription click;
};

class WinSkinPop : public BasePop {
 public:
  void onShow(PopupTag popupTag, PopupAction callBack, PopupAction close_call) override;
  void InitViewBySkinType(SkinType _skinType);
  void InitSkinView();

  void PlayerClick() { InitViewBySkinType(SkinType::Player); }
  void MiniPickClick() { InitViewBySkinType(SkinType::MiningPick); }
  void WeaponClick() { InitViewBySkinType(SkinType::Weapon); }
  void CloseClick() { onHide(); }

  engine::WeakRef<engine::GameObject> playerBox, minipickBox, weaponBox;
  engine::WeakRef<widgets::TemplateList> content;
  // Skin ids of each tab, in table order.
  std::vector<std::string> playerSkinDatas, weaponSkinDatas, miniPickDatas;
  SkinType skinType = SkinType::Weapon;
  std::string us_skin_id;
  bool is_first = true;
  std::vector<engine::Subscription> buttons;

 private:
  const std::vector<std::string>& skinDatas() const;
  void ShowBoxBySkinType(SkinType type);
};

engine::GameObject& BuildWinSkinPop(engine::GameObject& layer);

}  // namespace game
