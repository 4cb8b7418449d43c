/*
 * Switches models by activating and deactivating lists of scene objects, and dresses the body in
 * the matching material. Groups are chosen by index, special picks by boost kind and body skins by
 * string id. The first two return the object they ended up showing, so that the caller can toggle
 * it later.
 */
#include "game/player/change_skin.h"

#include "engine/log.h"

namespace game {

namespace {
void ShowAll(const SceneObjectList& list, bool on) {
  for (const auto& ref : list.obj_list)
    if (engine::GameObject* obj = ref.Get()) obj->SetActive(on);
}
}  // namespace

engine::GameObject* ChangeSkin::UpdateSkin(int index) {
  const int count = static_cast<int>(lv_show_obj_list.size());
  // With 4 groups an index of 9 selects 3, while -1 stays -1. With no groups count - 1 is -1, so
  // the negative check below covers the empty list too.
  const int selected = index < count - 1 ? index : count - 1;
  // Hide first, then show: a part listed in two groups ends up shown when its group is chosen.
  for (int i = 0; i < count; ++i)
    if (i != selected)
      if (SceneObjectList* list = lv_show_obj_list[i].Get()) ShowAll(*list, false);
  if (selected < 0) return nullptr;
  SceneObjectList* list = lv_show_obj_list[selected].Get();
  if (!list) return nullptr;
  ShowAll(*list, true);
  return list->obj_list.empty() ? nullptr : list->obj_list.back().Get();
}

engine::GameObject* ChangeSkin::showSpecialEffMiniPick(SpecialEffectType type) {
  engine::GameObject* found = nullptr;
  for (const SpecialEffectAndObject& pair : pickaxeObjects) {
    engine::GameObject* obj = pair.ReferencedObject.Get();
    // A pair whose object is gone can neither match nor be returned.
    if (!obj) continue;
    const bool match = pair.SpecialEffectType == type;
    obj->SetActive(match);
    if (match) found = obj;
  }
  return found;
}

void ChangeSkin::ChangePlayerSkinById(const std::string& id) {
  const SceneObjectList* worn = nullptr;
  for (const auto& [key, ref] : player_skin_list) {
    SceneObjectList* list = ref.Get();
    if (!list) continue;
    ShowAll(*list, key == id);
    if (key == id) worn = list;
  }
  // Stays null for an unknown id or a missing resolver, and the default material is then worn
  // without a warning.
  const engine::Material* m = nullptr;
  if (worn && resolveMaterial) {
    m = resolveMaterial(worn->material);
    if (!m)
      engine::LogWarning("[ChangeSkin] " + gameObject().name() + ": skin \"" + id + "\" names material \"" +
                         worn->material + "\", which does not exist; the default is worn");
  }
  SetBodyMaterial(m ? *m : player_default_material);
}

void ChangeSkin::SetBodyMaterial(const engine::Material& m) {
  if (skinned_parts.empty()) {
    if (engine::GameObject* body = player_man.Get())
      if (auto* r = body->GetComponent<engine::MeshRenderer>()) r->SetMaterial(m);
    return;
  }
  // Parts that already wear an equal material are left alone.
  for (const auto& ref : skinned_parts)
    if (engine::MeshRenderer* r = ref.Get(); r && !(r->material() == m)) r->SetMaterial(m);
}

}  // namespace game
