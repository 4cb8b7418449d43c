/*
 * Plays short visual effects for agents. A death request goes from the controller to the scene's
 * view, which takes a pooled puff, keeps it with its callback in a numbered slot and schedules the
 * end. When the time is up the slot is freed, the puff goes back to the pool and the callback
 * runs. The puff's template is built at the bottom and registered per world. The button bounce
 * needs no view, only the tweens of the button's world.
 */
#include "game/agents/anim_controller.h"

#include "engine/game_object.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/mesh.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/core/game_session.h"
#include "game/core/view_lookup.h"
#include "game/mining/node_pool.h"

namespace game {

using engine::Color;
using engine::Vec3;

AnimController& AnimController::Instantce() { return GameSession::Current().Singleton<AnimController>(); }

void AnimController::onSetUp() { view = FindView<AnimView>("game/AnimView"); }

void AnimController::PlayMonsterDeadEffect(const Vec3& pos, const Vec3& scale, float show_time,
                                           std::function<void()> overCall) {
  if (AnimView* v = view.Get())
    v->PlayMonsterDeadEffect(pos, scale, show_time, std::move(overCall));
  else if (overCall)
    overCall();
}

void AnimController::buttonScale(engine::Transform& btn) {
  engine::TweenManager& tw = btn.gameObject().world().tweens();
  // Ends a bounce still running from an earlier press, which would otherwise drive the same scale
  // as the new one. SetTarget below ties the new sequence to this object for the next press.
  tw.Kill(btn.gameObject());
  engine::SequenceRef s = tw.Sequence();
  s.SetTarget(btn.gameObject());
  s.Append(tw.Scale(btn, Vec3(1.1f), 0.15f)).Append(tw.Scale(btn, Vec3(1), 0.1f));
}

void AnimView::PlayMonsterDeadEffect(const Vec3& pos, const Vec3& scale, float show_time,
                                     std::function<void()> overCall) {
  if (!effect_box.Get()) effect_box = world().CreateObject("effect_box", &transform());
  engine::GameObject& fx = TakeFromPool(world(), kDeadEffect, effect_dead, &effect_box.Get()->transform());
  fx.transform().SetParent(&effect_box.Get()->transform(), false);
  fx.transform().SetPosition(pos);
  fx.transform().SetLocalScale(scale);
  fx.SetActive(false);
  fx.SetActive(true);  // restarts the burst
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(showing_.size());
    showing_.emplace_back();
  }
  showing_[slot].fx = &fx;
  showing_[slot].overCall = std::move(overCall);
  // Captures the slot index, not a reference into showing_, because a later emplace_back may move
  // the elements.
  Invoke("", show_time, [this, slot] { EndEffect(slot); });
}

void AnimView::EndEffect(uint32_t slot) {
  // The callback is moved out and the slot cleared and freed before it runs, so a callback that
  // starts another effect can take this slot again.
  std::function<void()> overCall = std::move(showing_[slot].overCall);
  engine::GameObject* o = showing_[slot].fx.Get();
  showing_[slot] = Showing{};
  freeSlots_.push_back(slot);
  if (o) GiveToPool(kDeadEffect, *o);
  if (overCall) overCall();
}

namespace {

// A burst of smoke and sparks, and a ring of dust on the ground.
void BuildDeadEffect(engine::GameObject& root) {
  // Makes a child emitter that fires once: no steady rate, no loop, one burst. The minimums are
  // fractions of the arguments, so Smoke with life 0.9 lives 0.54 to 0.9 s, within the 1 s that
  // BaseEnemy shows the effect.
  auto puff = [&](const char* name, int count, Color a, Color b, float speed, float size, float life) {
    engine::GameObject& o = root.world().CreateObject(name, &root.transform());
    auto& ps = o.AddComponent<engine::ParticleSystem>();
    ps.rateOverTime = 0;
    ps.looping = false;
    ps.duration = life;
    ps.burstCount = count;
    ps.startLifetimeMin = life * 0.6f;
    ps.startLifetimeMax = life;
    ps.startSpeedMin = speed * 0.4f;
    ps.startSpeedMax = speed;
    ps.startSizeMin = size * 0.6f;
    ps.startSizeMax = size;
    ps.spreadAngle = 180;
    ps.shapeRadius = 0.3f;
    ps.colorStart = a;
    ps.colorEnd = b;
    return &ps;
  };
  puff("Smoke", 18, Color{0.95f, 0.93f, 0.98f, 0.95f}, Color{0.8f, 0.75f, 0.9f, 0}, 2.2f, 0.55f, 0.9f);
  auto* sparks = puff("Sparks", 14, Color{1, 0.9f, 0.4f, 1}, Color{1, 0.45f, 0.1f, 0}, 4.5f, 0.14f, 0.6f);
  sparks->blend = engine::ParticleBlend::Additive;
  sparks->gravity = 4;
}

}  // namespace

void RegisterEffectTemplates(engine::World& world) {
  if (!world.HasTemplate(AnimView::kDeadEffect)) world.RegisterTemplate(AnimView::kDeadEffect, BuildDeadEffect);
}

}  // namespace game
