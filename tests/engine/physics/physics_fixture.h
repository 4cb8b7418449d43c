// Small helpers for the collision world tests: a world stepped at 1/60 s, object builders
// and a component that records the trigger callbacks it hears.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics.h"
#include "engine/world.h"

namespace engine::physics_test {

// Logs "self+other" on enter and "self-other" on exit (object names).
struct Recorder : Component {
  std::vector<std::string>* log = nullptr;
  std::function<void(Collider&)> onEnter, onExit;
  explicit Recorder(std::vector<std::string>* l) : log(l) {}
  void OnTriggerEnter(Collider& o) override {
    log->push_back(gameObject().name() + "+" + o.gameObject().name());
    if (onEnter) onEnter(o);
  }
  void OnTriggerExit(Collider& o) override {
    log->push_back(gameObject().name() + "-" + o.gameObject().name());
    if (onExit) onExit(o);
  }
};

class PhysicsFixture : public ::testing::Test {
 protected:
  World world;
  PhysicsWorld& physics = PhysicsWorld::Get(world);
  std::vector<std::string> log;

  // Frames of 1/60 s until n more fixed steps have run.
  void StepFixed(int n = 1) {
    const double target = world.time().fixedTime + n * world.time().fixedDeltaTime - 1e-6;
    while (world.time().fixedTime < target) world.Step(1.f / 60);
  }
  void StepSeconds(float s) { StepFixed(static_cast<int>(s / world.time().fixedDeltaTime + 0.5f)); }

  GameObject& Make(const std::string& name, const Vec3& pos, Transform* parent = nullptr) {
    GameObject& o = world.CreateObject(name, parent);
    o.transform().SetPosition(pos);
    return o;
  }
  BoxCollider& Box(GameObject& o, const Vec3& size = Vec3(1), bool trigger = false) {
    auto& c = o.AddComponent<BoxCollider>();
    c.SetSize(size);
    c.SetTrigger(trigger);
    return c;
  }
  SphereCollider& Sphere(GameObject& o, float r = 0.5f, bool trigger = false) {
    auto& c = o.AddComponent<SphereCollider>();
    c.SetRadius(r);
    c.SetTrigger(trigger);
    return c;
  }
  CapsuleCollider& Capsule(GameObject& o, float r = 0.5f, float h = 2, bool trigger = false,
                           CapsuleCollider::Axis axis = CapsuleCollider::Axis::Y) {
    auto& c = o.AddComponent<CapsuleCollider>();
    c.SetRadius(r);
    c.SetHeight(h);
    c.SetDirection(axis);
    c.SetTrigger(trigger);
    return c;
  }
  Rigidbody& Body(GameObject& o, bool kinematic) {
    auto& rb = o.AddComponent<Rigidbody>();
    rb.SetKinematic(kinematic);
    return rb;
  }
  Recorder& Record(GameObject& o) { return o.AddComponent<Recorder>(&log); }

  // The log so far, sorted, then cleared: for events of one step whose side order is free.
  std::vector<std::string> Take() {
    auto out = log;
    std::sort(out.begin(), out.end());
    log.clear();
    return out;
  }
};

using Strings = std::vector<std::string>;

}  // namespace engine::physics_test
