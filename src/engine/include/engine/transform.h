// Transform: position, rotation and scale of a GameObject and its place in the hierarchy.
//
// Local values are stored; the world matrix is computed on demand and cached until this
// transform or an ancestor changes. Children keep their order (the sibling index), which is
// also the order of hierarchy walks and of UI drawing.
#pragma once

#include <string_view>
#include <vector>

#include "engine/inline_vector.h"
#include "engine/math.h"

namespace engine {

class GameObject;

enum class Space { Self, World };

class Transform {
 public:
  // Most nodes have a child or two (a model's parts); only containers have many.
  using ChildList = InlineVector<Transform*, 2>;

  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  // --- local values (relative to the parent) ---
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalPosition(const Vec3& p);
  void SetLocalRotation(const Quat& q);
  void SetLocalScale(const Vec3& s);
  void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }

  // --- world values ---
  Vec3 position() const;
  Quat rotation() const;
  Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  Vec3 lossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& q);
  void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
  void SetPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  // Turns so that forward points along `dir` (ignored when dir is zero).
  void SetForward(const Vec3& dir);

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& p) const;
  // The world position of a child whose local position is `local`: exactly what the child's
  // own position() returns, without computing (or needing) the child's world matrix.
  Vec3 ChildPosition(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }

  void Translate(const Vec3& delta, Space space = Space::Self);
  void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void LookAt(const Vec3& worldPoint, const Vec3& worldUp = Vec3(0, 1, 0));

  // --- hierarchy ---
  Transform* parent() const { return parent_; }
  // Re-parents (nullptr makes a root). worldPositionStays keeps the world pose;
  // otherwise the local values are kept. Refuses cycles (logs and does nothing).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  const ChildList& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Transform* GetChild(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  bool IsChildOf(const Transform& ancestor) const;
  // Finds a descendant by a "a/b/c" path of child names; inactive children included.
  Transform* Find(std::string_view path) const;
  Transform& root();

  // Increments whenever the world pose of this transform changes (renderers cache by it).
  uint32_t version() const { return version_; }

 private:
  friend class World;  // creates, re-parents and destroys nodes
  void Invalidate();
  void UpdateWorld() const;
  void RemoveChild(Transform* child);

  GameObject& owner_;
  Transform* parent_ = nullptr;
  ChildList children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 world_{1};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable bool dirty_ = true;
  uint32_t version_ = 0;
};

}  // namespace engine
