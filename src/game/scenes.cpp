// Scene builders. The game scene is a root "game" whose children are the views, the table
// holder, the node pool and the entry component; controllers find the views by path.
#include "game/scenes.h"

#include "engine/world.h"
#include "game/agents/anim_controller.h"
#include "game/agents/enemy_templates.h"
#include "game/core/data_manager.h"
#include "game/core/game_main.h"
#include "game/map/drop_templates.h"
#include "game/map/map_controller.h"
#include "game/map/map_scene.h"
#include "game/map/map_templates.h"
#include "game/mining/mining_templates.h"
#include "game/mining/node_pool.h"
#include "game/mining/object_pool.h"
#include "game/player/joystick_input_manager.h"
#include "game/player/player_controller.h"
#include "game/player/player_template.h"
#include "game/player/tip_layer.h"
#include "game/progression/guide_controller.h"
#include "game/progression/skin_controller.h"
#include "game/progression/target_controller.h"
#include "game/progression/task_controller.h"
#include "game/services/first_in.h"
#include "game/skills/skill_controller.h"
#include "game/ui/buffs/buffs_layout.h"
#include "game/ui/buffs/mining_boost_ui.h"
#include "game/ui/main_ui_controller.h"
#include "game/ui/popup_controller.h"
#include "game/ui/popups/popup_layer.h"
#include "game/ui/sound_manager.h"

namespace game {
namespace {

// The name doubles as an address: a child of "game" named "SkillView" is later found as
// "game/SkillView". It must match the strings in the lookups below, which dereference their result
// without a check.
template <class View>
void AddView(engine::World& world, engine::GameObject& game, const char* name) {
  world.CreateObject(name, &game.transform()).AddComponent<View>();
}

void BuildEntryScene(engine::World& world) { world.CreateObject("FirstIn").AddComponent<FirstIn>(); }

// Runs top-down: a view is added, then fetched by path and handed to its builder or wired to
// another view. An AddView call must therefore stay above each lookup that uses its name.
void BuildGameScene(engine::World& world) {
  engine::GameObject& game = world.CreateObject("game");
  AddView<MapView>(world, game, "MapView");
  BuildMapScene(world, *world.Find("game/MapView")->GetComponent<MapView>());
  AddView<MainUiView>(world, game, "MainUiView");
  // Kept because SkillView, which takes the gauge, does not exist yet. The gauge may be null, and
  // then BoostBar keeps its initial value.
  const hud::BuffHud buffHud = hud::BuildBuffHud(world, &game.transform());
  AddView<PopupView>(world, game, "PopupView");
  BuildPopupLayer(*world.Find("game/PopupView")->GetComponent<PopupView>());
  AddView<PlayerView>(world, game, "PlayerView");
  BuildTipLayer(*world.Find("game/PlayerView")->GetComponent<PlayerView>());
  BuildJoystickCanvas(world, &game.transform());
  AddView<SkillView>(world, game, "SkillView");
  // The slot strip hangs under the boost gauge (SkillView::Init builds it there).
  if (buffHud.gauge) world.Find("game/SkillView")->GetComponent<SkillView>()->BoostBar = &buffHud.gauge->gameObject();
  AddView<SkinView>(world, game, "SkinView");
  AddView<TaskView>(world, game, "TaskView");
  // Takes the player that MapView holds at this moment, so a player assigned to MapView later
  // would not reach TaskView. Both views must already exist here.
  world.Find("game/TaskView")->GetComponent<TaskView>()->player =
      world.Find("game/MapView")->GetComponent<MapView>()->player;
  AddView<TargetView>(world, game, "TargetView");
  AddView<GuideView>(world, game, "GuideView");
  BuildGuideView(world, *world.Find("game/GuideView")->GetComponent<GuideView>());
  AddView<AnimView>(world, game, "AnimView");
  world.CreateObject("DataManager", &game.transform()).AddComponent<DataManager>();
  world.CreateObject("SoundManager", &game.transform()).AddComponent<SoundManager>();
  // The reference is kept because GameMain, created last, receives the pool's address.
  NodePool& pool = world.CreateObject("NodePool", &game.transform()).AddComponent<NodePool>();
  // Hit effects and ore pickups; components wake after the whole scene exists, so the list
  // is in place before the pool's Awake reads it.
  world.CreateObject("ObjectPool", &game.transform()).AddComponent<ObjectPool>().objects = MiningPoolObjects();
  world.CreateObject("GameMain", &game.transform()).AddComponent<GameMain>().nodePool = &pool;
}

}  // namespace

void RegisterScenes(engine::World& world) {
  world.RegisterScene(kEntrySceneIndex, "FirstIn", BuildEntryScene);
  world.RegisterScene(kGameSceneIndex, "game", BuildGameScene);
  // One template stands for the whole mining set: if the world already has the block template, the
  // mining registration is skipped. The other sets have no such test here and are registered on
  // each call.
  if (!world.HasTemplate(kMiningBlockTemplate)) RegisterMiningTemplates(world);
  RegisterPlayerTemplates(world);
  RegisterEnemyTemplates(world);
  RegisterEffectTemplates(world);
  RegisterMapTemplates(world);
  RegisterDropTemplates(world);
}

}  // namespace game
