// ChangeSkin: the model switcher. The character has three (weapon, pick, body skin) and each
// helper miner one.
//
//   SpecialEffectAndObject   a boost kind and the object shown while it is on
//   ChangeSkin               variant groups by index, special picks by boost, body skins by id
//
// All references are weak: a switcher whose objects are gone switches nothing. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/render.h"
#include "game/core/enums.h"
#include "game/core/ordered_map.h"
#include "game/core/scene_object_list.h"

namespace game {

struct SpecialEffectAndObject {
  ::game::SpecialEffectType SpecialEffectType = ::game::SpecialEffectType::None;
  engine::WeakRef<engine::GameObject> ReferencedObject;
};

class ChangeSkin : public engine::Component {
 public:
  // The body whose skinned mesh takes the skin material.
  engine::WeakRef<engine::GameObject> player_man;
  // The renderers of that skinned mesh (our low-poly body splits it by bone); empty: the
  // renderers on player_man itself.
  std::vector<engine::WeakRef<engine::MeshRenderer>> skinned_parts;
  // Model variants in index order; each record's objects are shown or hidden together.
  std::vector<engine::WeakRef<SceneObjectList>> lv_show_obj_list;
  // Special pick models of boosts.
  std::vector<SpecialEffectAndObject> pickaxeObjects;
  // Body material when no skin entry matches.
  engine::Material player_default_material;
  // Skin id -> the objects shown for that skin and its body material (SceneObjectList::material,
  // a name resolved by `resolveMaterial`).
  OrderedMap<std::string, engine::WeakRef<SceneObjectList>> player_skin_list;
  // Turns a material name of player_skin_list into a material; null or a null result: the
  // entry's name is unknown and the default material is worn (logged).
  const engine::Material* (*resolveMaterial)(std::string_view name) = nullptr;

  // Shows group min(index, count - 1) and hides every other; a negative index (or no groups)
  // hides them all. Returns the last object of the shown group, or nullptr.
  engine::GameObject* UpdateSkin(int index);
  // Shows each special pick exactly when its boost is `type`; returns the object of the last
  // match, nullptr for none (SpecialEffectType::None hides them all).
  engine::GameObject* showSpecialEffMiniPick(SpecialEffectType type);
  // Shows the objects of the entry keyed `id`, hides those of every other entry, and dresses
  // the body in that entry's material (the default one when no key matches).
  void ChangePlayerSkinById(const std::string& id);

 private:
  void SetBodyMaterial(const engine::Material& m);
};

}  // namespace game
