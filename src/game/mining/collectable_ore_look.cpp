// The pickup's look: the ore material from the ore table. Kept apart from the modes in
// collectable_ore.cpp because this side needs the renderer and that side the collision
// world (their engine headers do not yet mix: both define engine::Bounds).
#include "engine/log.h"
#include "engine/render.h"
#include "game/mining/collectable_ore.h"
#include "game/mining/ore_looks.h"

namespace game {

void CollectableOre::SetAsOre(std::string_view name) {
  const OreTable* table = oreTable ? oreTable : ActiveOreTable();
  const OreDefinition* def = table ? table->definitionsDictionary.Find(name) : nullptr;
  if (!def) {
    engine::LogWarning("[CollectableOre] There is not a definition for ore with name: " + std::string(name));
    return;
  }
  id = name;
  if (engine::MeshRenderer* r = backpackRenderer.Get()) r->SetMaterial(OreMaterial(def->oreMaterial, name, "oreMaterial"));
}

}  // namespace game
