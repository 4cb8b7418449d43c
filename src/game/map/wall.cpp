/*
 * Places a level's wall pieces and fells them on request. WallPlacer draws pieces from the pool,
 * following the layout if there is one and otherwise the level table's runs, and lists each under
 * its wall id in MapModel, so one id leads to a whole wall. Wall reads its child's standing height
 * in Awake, which Init needs to undo a fall; FullDown sinks that child, then pools or hides the
 * whole piece.
 */
#include "game/map/wall.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/core/util.h"
#include "game/map/map_model.h"
#include "game/mining/node_pool.h"
#include "game/services/quix_sdk_manager.h"

namespace game {

void Wall::Awake() {
  if (engine::GameObject* obj = wall_obj.Get()) wall_begin_y = obj->transform().localPosition().y;
}

void Wall::Init() {
  if (engine::GameObject* obj = wall_obj.Get()) {
    engine::Vec3 p = obj->transform().localPosition();
    // Only the height is put back, since a fall changes nothing else.
    obj->transform().SetLocalPosition({p.x, wall_begin_y, p.z});
  }
  for (auto* fx : {Garvel.Get(), smoke.Get()})
    if (fx) {
      fx->Stop(true);
      fx->gameObject().SetActive(false);
    }
}

void Wall::FullDown(bool show_inter) {
  for (auto* fx : {Garvel.Get(), smoke.Get()})
    if (fx) {
      fx->gameObject().SetActive(true);
      fx->Play();
    }
  engine::GameObject* obj = wall_obj.Get();
  // Without wall_obj there is no fall: the piece is not pooled and show_inter has no effect.
  if (!obj) return;
  engine::Vec3 to = obj->transform().localPosition() - engine::Vec3(0, kFallDepth, 0);
  // Weak, because the piece may be destroyed while the fall is still running.
  engine::WeakRef<Wall> self(this);
  world()
      .tweens()
      .LocalMove(obj->transform(), to, kFallSeconds)
      .SetEase(engine::Ease::InQuad)
      .OnComplete([self, show_inter] {
        Wall* wall = self.Get();
        if (!wall) return;
        if (NodePool* pool = NodePool::instance.Get())
          pool->putObj(kFallenPoolKey, wall->gameObject());
        else
          wall->gameObject().SetActive(false);
        if (show_inter) QuixSDKManager::Instance()->ShowInters();
      });
}

// --- placement ----------------------------------------------------------------------------

void WallPlacer::setWallBox(const std::vector<WallData>& wallDatas, const LevelInfo* layout, int width,
                            int height) const {
  const MapModel& model = MapModel::Instantce();
  auto locked = [&model](const std::string& id) {
    return std::find(model.lock_wall_id.begin(), model.lock_wall_id.end(), id) != model.lock_wall_id.end();
  };
  if (layout) {
    for (const WallInfo& w : layout->wallInfos) {
      if (locked(w.wall_id)) continue;
      const std::string* templ = templates.Find(w.wall_name);
      if (!templ) {
        engine::LogWarning("[MapView] no wall template named \"" + w.wall_name + "\" (wall " + w.wall_id + ")");
        continue;
      }
      engine::GameObject* piece = CreateWall(w.pos, w.eulerAngles, w.wall_id, *templ);
      if (!piece) continue;
      if (Wall* wall = piece->GetComponent<Wall>()) wall->Init();
      piece->transform().SetLocalScale(w.scale);
    }
    return;
  }
  assert(wall_len > 0 && "wall_len is the length of a wall piece");
  const Util& util = Util::Instantce();
  for (const WallData& w : wallDatas) {
    if (locked(w.wall_id)) continue;
    const engine::Vec3 s = util.TransformPos(w.begin_pos, width, height);
    const engine::Vec3 e = util.TransformPos(w.end_pos, width, height);
    const double a = util.Count2dAngle(s.x, s.z, e.x, e.z);
    const float d = util.countPointDis(s, e);
    // The loop below includes j = n, so a run gets n + 1 pieces, each shifted 0.25 along it. A run
    // of length 5 with wall_len 2 gives n = 3 and pieces at 0.25, 2.25, 4.25 and 6.25 from the
    // start.
    const int n = static_cast<int>(std::ceil(d / wall_len));
    const float ca = static_cast<float>(std::cos(a * engine::kDeg2Rad));
    const float sa = static_cast<float>(std::sin(a * engine::kDeg2Rad));
    for (int j = 0; j <= n; ++j) {
      const engine::Vec3 at(s.x + wall_len * ca * j + 0.25f * ca, 0, s.z + wall_len * sa * j + 0.25f * sa);
      // The steps follow (cos a, sin a) in x and z, while a positive turn about y swings the x
      // axis towards negative z; negating a lines the piece's x axis up with the run.
      CreateWall(at, engine::Vec3(0, static_cast<float>(-a), 0), w.wall_id, runTemplate);
    }
  }
}

engine::GameObject* WallPlacer::CreateWall(const engine::Vec3& pos, const engine::Vec3& angles,
                                           const std::string& wall_id, const std::string& templ) const {
  if (!box) return nullptr;
  engine::GameObject& piece = TakeFromPool(world, kPoolKey, templ, box);
  piece.transform().SetParent(box, false);
  piece.SetName(kPoolKey);
  // pos is in world space but the angles are relative to the container, so the parent has to be
  // set before either.
  piece.transform().SetPosition(pos);
  piece.transform().SetLocalEulerAngles(angles);
  piece.SetActive(true);
  MapModel::Instantce().wall_id_obj_list[wall_id].push_back(piece);
  return &piece;
}

}  // namespace game
