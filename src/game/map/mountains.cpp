/*
 * Frames a level with pooled mountain segments on its left, right and top, and derives the
 * play-area bounds from the same enlarged size. InitMountain moves the containers first, then
 * CreateMountain fills each in its local space.
 */
#include "game/map/mountains.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/world.h"
#include "game/map/map_model.h"
#include "game/map/map_templates.h"
#include "game/mining/node_pool.h"

namespace game {

using engine::Vec3;

void MountainPlacer::InitMountain(int width, int height) const {
  const int H = height + 4, W = width + 4;
  const float A = W * 0.5f;
  // Integer division drops the half of an odd H: height 31 gives H = 35 and B = 17, so the top
  // container sits at z = 17.75 and side_max_z is 10.
  const int B = H / 2;
  if (left) left->transform().SetLocalPosition(Vec3(-0.75f - A, 0, 0));
  if (right) right->transform().SetLocalPosition(Vec3(A + 0.25f, 0, 0));
  if (top) top->transform().SetLocalPosition(Vec3(0, 0, B + 0.75f));
  MapModel& model = MapModel::Instantce();
  model.side_max_x = A - 7;
  model.side_min_x = 7 - A;
  model.side_max_z = static_cast<float>(B - 7);
  model.side_min_z = static_cast<float>(7 - B);
  const int sides = static_cast<int>(std::ceil(H / kMountainLength));
  for (int i = 0; i < sides; ++i) {
    // Segments are placed by their centres: with H = 35 they land at z = -5 and 20.
    const Vec3 at(0, 0, 25.f * i - H * 0.5f + 12.5f);
    if (left) CreateMountain(at, *left, 0);
    if (right) CreateMountain(at, *right, 180);
  }
  const int tops = static_cast<int>(std::ceil(W / kMountainLength));
  for (int i = 0; i < tops; ++i)
    if (top) CreateMountain(Vec3(0, 0, 25.f * i - A + 12.5f), *top, 0);
}

void MountainPlacer::CreateMountain(const Vec3& pos, engine::GameObject& parent, float angle) const {
  engine::GameObject& seg = TakeFromPool(world, kPoolKey, templ, &parent.transform());
  seg.transform().SetParent(&parent.transform(), false);
  seg.transform().SetLocalPosition(pos);
  seg.transform().SetLocalEulerAngles(Vec3(0, angle, 0));
}

}  // namespace game
