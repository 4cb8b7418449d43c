// The barrel's template: the look (a red powder keg with a lit fuse), the Barrel component
// with its "explode" animation, its collider on the "Block" layer and the blast effects.
//
//   root                Barrel, Animator, a solid box over the keg on the "Block" layer and
//                       its NavFootprint (paths go round a standing barrel)
//   "Barrel"            the model the animation swells and shakes; "Barrel/Spark" flares
//   "Barrel/FuseSparks" sparks spat from the fuse while it burns (started by the animation)
//   "explodingFX"       the fireball (asleep until the barrel goes off); its children
//                       "Core", "Flash", "Sparks", "Debris" and "Smoke" play with it
//
// Modelled small: map construction scales a barrel by 2.04 (about 0.9 tall then).
#pragma once

namespace engine {
class GameObject;
}

namespace game {

void BuildBarrelTemplate(engine::GameObject& root);

}  // namespace game
