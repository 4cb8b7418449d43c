#include "engine/transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  Invalidate();
}

void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  Invalidate();
}

void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  Invalidate();
}

// A dirty transform has dirty descendants (a child is computed from its parent), so the
// walk can stop at the first node already dirty.
void Transform::Invalidate() {
  ++version_;
  if (dirty_) {
    for (Transform* c : children_)
      if (!c->dirty_) c->Invalidate();
    return;
  }
  dirty_ = true;
  for (Transform* c : children_) c->Invalidate();
}

namespace {
// A child's world position from its parent's world matrix. UpdateWorld and ChildPosition
// share it so that the two agree to the last bit.
Vec3 Offset(const Mat4& p, const Vec3& v) {
  return Vec3(p[0]) * v.x + Vec3(p[1]) * v.y + Vec3(p[2]) * v.z + Vec3(p[3]);
}
}  // namespace

// Translation * rotation * scale written out, and the parent's matrix applied as the affine
// map it always is (its last row is 0 0 0 1): the same sums as the full 4x4 products in the
// same order, without the terms that are known zeros (at most the sign of a zero differs).
void Transform::UpdateWorld() const {
  if (!dirty_) return;
  const glm::mat3 r = glm::mat3_cast(localRotation_);
  const Vec3 x = r[0] * localScale_.x, y = r[1] * localScale_.y, z = r[2] * localScale_.z;
  if (parent_) {
    const Mat4& p = parent_->localToWorldMatrix();
    const Vec3 p0(p[0]), p1(p[1]), p2(p[2]), p3(p[3]);
    auto apply = [&](const Vec3& v) { return p0 * v.x + p1 * v.y + p2 * v.z; };
    world_[0] = Vec4(apply(x), 0);
    world_[1] = Vec4(apply(y), 0);
    world_[2] = Vec4(apply(z), 0);
    world_[3] = Vec4(Offset(p, localPosition_), 1);
    worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
  } else {
    world_[0] = Vec4(x, 0);
    world_[1] = Vec4(y, 0);
    world_[2] = Vec4(z, 0);
    world_[3] = Vec4(localPosition_, 1);
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

const Mat4& Transform::localToWorldMatrix() const {
  UpdateWorld();
  return world_;
}

Mat4 Transform::worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }

Vec3 Transform::position() const { return Vec3(localToWorldMatrix()[3]); }

Vec3 Transform::ChildPosition(const Vec3& local) const { return Offset(localToWorldMatrix(), local); }

Quat Transform::rotation() const {
  UpdateWorld();
  return worldRotation_;
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
  return s;
}

void Transform::SetPosition(const Vec3& p) {
  SetLocalPosition(parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1)) : p);
}

void Transform::SetRotation(const Quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::SetForward(const Vec3& dir) {
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(LookRotation(dir));
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }

Vec3 Transform::InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }

void Transform::Translate(const Vec3& delta, Space space) {
  SetPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
  Quat r = EulerToQuat(eulerDegrees);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * r);
  else
    SetRotation(r * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
  Vec3 d = worldPoint - position();
  if (glm::length(d) < 1e-6f) return;
  SetRotation(LookRotation(d, worldUp));
}

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->IsChildOf(*this)) {
    LogError("[Transform] cannot parent '" + owner_.name() + "' under its own descendant '" +
             parent->owner_.name() + "'");
    return;
  }
  // The old world pose only matters when it is kept: a pooled object placed by local values
  // has no need to compute where it was parked.
  Vec3 worldPos(0), worldScale(1);
  Quat worldRot(1, 0, 0, 0);
  if (worldPositionStays) {
    worldPos = position();
    worldRot = rotation();
    worldScale = lossyScale();
  }
  bool wasActive = owner_.activeInHierarchy();

  if (parent_)
    parent_->RemoveChild(this);
  else
    owner_.world().RemoveRoot(owner_);
  parent_ = parent;
  if (parent_)
    parent_->children_.push_back(this);
  else
    owner_.world().AddRoot(owner_);

  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
    SetLocalScale(Vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                       ps.z != 0 ? worldScale.z / ps.z : 0));
  } else {
    Invalidate();
  }
  owner_.world().SetActiveInternal(owner_, wasActive);  // re-evaluates activity under the new parent
}

int Transform::GetSiblingIndex() const {
  if (parent_) {
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
  }
  const auto& roots = owner_.world().roots();
  auto it = std::find(roots.begin(), roots.end(), &owner_);
  return static_cast<int>(it - roots.begin());
}

// Children are mostly taken off the end (pools hand out their newest), so the search runs
// from the back: a node with ten thousand children stays cheap to empty.
void Transform::RemoveChild(Transform* child) {
  auto it = std::find(children_.rbegin(), children_.rend(), child);
  if (it != children_.rend()) children_.erase(std::next(it).base());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;  // roots keep creation order
  auto& list = parent_->children_;
  if (auto it = std::find(list.begin(), list.end(), this); it != list.end()) list.erase(it);
  size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), list.size());
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->children_)
      if (c->owner_.name() == part && !c->owner_.destroyPending()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

}  // namespace engine
