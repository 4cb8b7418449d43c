// Mining structures: parts per hit, highest first, falling and sinking parts, destruction
// and removal, damage states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/physics.h"
#include "game/mining/mining_structure.h"
#include "mining_fixture.h"

namespace game {
namespace {

using engine::Vec3;
using testing::MiningFixture;

// Exercises a structure that breaks in batches of parts, one batch a hit. The fixture hangs a ring
// of kinematic parts on an inactive root, fills in the structure's fields and then wakes it, which
// leaves a list sorted from the highest part down. The tests hit the structure or set its state
// directly, then step frames through the timed stages: parts pushed outwards, sunk and switched
// off, and the whole object destroyed after the last batch.
struct StructureFixture : MiningFixture {
  MiningStructure* structure = nullptr;
  std::vector<engine::Rigidbody*> parts;  // in the order they were made
  engine::GameObject* vfx = nullptr;

  // `heights` of the parts, made in this order; part i is named "part<i>". The structure
  // stands at (10, 0, 0); part i lies around it at angle i.
  explicit StructureFixture(const std::vector<float>& heights, int hitsToBreak = 3) {
    engine::GameObject& root = world->CreateObject("Obelisk");
    root.transform().SetPosition(Vec3(10, 0, 0));
    root.SetActive(false);  // set up before it wakes, like an authored object
    structure = &root.AddComponent<MiningStructure>();
    root.AddComponent<engine::BoxCollider>().SetSize(Vec3(2, 4, 2));
    engine::GameObject& partsRoot = world->CreateObject("Parts", &root.transform());
    for (size_t i = 0; i < heights.size(); ++i) {
      engine::GameObject& p = world->CreateObject("part" + std::to_string(i), &partsRoot.transform());
      // The index serves as an angle in radians: part 0 lies at (0.6, height, 0), part 1 at about
      // (0.32, height, 0.50). Being off the axis gives every part a horizontal direction to be
      // pushed in.
      const float a = static_cast<float>(i);
      p.transform().SetLocalPosition(Vec3(std::cos(a) * 0.6f, heights[i], std::sin(a) * 0.6f));
      auto& rb = p.AddComponent<engine::Rigidbody>();
      rb.SetKinematic(true);
      p.AddComponent<engine::BoxCollider>().SetSize(Vec3(0.5f));
      parts.push_back(&rb);
    }
    vfx = &world->CreateObject("HitVFX", &root.transform());
    structure->hitsToBreak = hitsToBreak;
    structure->forceToFall = 4;
    structure->timeAfterBreak = 1;
    structure->partsParent = partsRoot;
    structure->hitVFX = *vfx;
    // Waking comes last because the tests expect partsPerHit and the sorted list, which depend on
    // the fields above, to be ready when the constructor returns.
    root.SetActive(true);
  }
  // Reads the structure's own list, which shrinks as parts break. The fixture's `parts` keeps
  // creation order and all its entries, so broken parts can still be looked up there.
  std::vector<std::string> Left() const {
    std::vector<std::string> names;
    for (auto& ref : structure->parts) names.push_back(ref->gameObject().name());
    return names;
  }
};

TEST(MiningStructureTest, SevenPartsBreakThreeThreeOneHighestFirstWhateverTheDamage) {
  StructureFixture f({1.0f, 3.5f, 0.5f, 2.0f, 3.0f, 1.5f, 2.5f});
  // Seven parts over three hits is 2.33 a hit, taken up to 3, so the batches are 3, 3 and 1. At 2
  // a hit one part would be left standing after the third.
  ASSERT_EQ(f.structure->partsPerHit, 3);
  EXPECT_EQ(f.structure->CurrentHP(), 3);
  EXPECT_EQ(f.structure->gameObject().layer(), engine::LayerMask::NameToLayer("Block"));
  EXPECT_EQ(f.structure->parts_pos_list.size(), 7u);
  EXPECT_EQ(f.Left(), (std::vector<std::string>{"part1", "part4", "part6", "part3", "part5", "part0", "part2"}));

  std::vector<std::string> events;
  auto hit = MiningBlock::OnBlockHit.Subscribe([&](MiningBlock&) { events.push_back("hit"); });
  auto mined = MiningBlock::OnBlockMined.Subscribe([&](MiningBlock&) { events.push_back("mined"); });
  auto destroyed = f.structure->onDestroyedEvent.Subscribe([&] { events.push_back("destroyed"); });
  auto anyDestroyed = MiningStructure::OnDestroyed.Subscribe([&] { events.push_back("OnDestroyed"); });
  auto removed = f.structure->onRemovedEvent.Subscribe([&] { events.push_back("removed"); });

  // Damage of 0.01 and of 500 each cost exactly one hit. The state is the hits taken over
  // hitsToBreak, so it climbs by a third each time.
  struct Hit {
    double damage;
    std::vector<std::string> broken;
    float state;
    std::vector<std::string> events;
  };
  const Hit hits[] = {
      {0.01, {"part1", "part4", "part6"}, 1.f / 3, {"hit"}},
      {500, {"part3", "part5", "part0"}, 2.f / 3, {"hit"}},
      {1, {"part2"}, 1, {"hit", "mined", "destroyed", "OnDestroyed"}},
  };
  const Vec3 centre = f.structure->transform().position();
  for (const Hit& h : hits) {
    SCOPED_TRACE(h.damage);
    events.clear();
    f.structure->GetHit(h.damage, Vec3(0), Vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(f.structure->CurrentState, h.state);
    EXPECT_EQ(events, h.events);
    for (const std::string& name : h.broken) {
      // The digits after "part" are the creation index, so "part4" is f.parts[4] wherever it stood
      // in the sorted list.
      engine::Rigidbody* part = f.parts[std::stoul(name.substr(4))];
      EXPECT_FALSE(part->isKinematic()) << name;
      Vec3 out = part->transform().position() - centre;
      // The push has no vertical share: part 0, lying along x, leaves at (4, 0, 0), with
      // forceToFall as the speed. No frame runs between the hit and this check, so the part is
      // still where it broke.
      out.y = 0;
      const Vec3 expected = glm::normalize(out) * 4.f;
      EXPECT_NEAR(glm::length(part->velocity() - expected), 0, 1e-4) << name;
    }
  }
  EXPECT_TRUE(f.Left().empty());
  EXPECT_EQ(f.structure->CurrentHP(), 0);
  EXPECT_FALSE(f.structure->mineCollider->enabled());

  events.clear();
  f.structure->GetHit(1, Vec3(0), Vec3(1, 0, 0));  // broken: ignored
  EXPECT_TRUE(events.empty());

  // A weak reference can be asked whether the object is gone. After the removal below, f.structure
  // and f.parts point at destroyed objects and must not be used.
  engine::WeakRef<engine::GameObject> obj(f.structure->gameObject());
  f.Frames(55);  // 0.92 s
  EXPECT_TRUE(obj);
  EXPECT_TRUE(events.empty());
  // 65 frames in all, about 1.08 s, which is past the timeAfterBreak of 1 s.
  f.Frames(10);
  EXPECT_EQ(events, std::vector<std::string>{"removed"});
  EXPECT_FALSE(obj);  // destroyed, not pooled
}

TEST(MiningStructureTest, BrokenPartsSinkAwayWhileTheRestStands) {
  StructureFixture f({1.0f, 3.5f, 0.5f, 2.0f, 3.0f, 1.5f, 2.5f});
  f.structure->GetHit(1, Vec3(0), Vec3(1, 0, 0));
  // Taken before any frame runs, as the parts start moving with the next step.
  std::vector<float> heightAtBreak;
  for (int i : {1, 4, 6}) heightAtBreak.push_back(f.parts[i]->transform().position().y);
  EXPECT_TRUE(f.vfx->activeSelf());
  f.Frames(40);  // the effect shows for 0.5 s
  EXPECT_FALSE(f.vfx->activeSelf());
  f.Frames(30);  // past timeAfterBreak: sinking, colliders off
  for (int i : {1, 4, 6}) {
    EXPECT_TRUE(f.parts[i]->gameObject().activeSelf());
    EXPECT_FALSE(f.parts[i]->GetComponent<engine::Collider>()->enabled());
  }
  // 135 frames in all, 2.25 s: one second of waiting, one of sinking and a small margin.
  f.Frames(65);  // and gone a second later, 3 units down
  for (size_t k = 0; k < 3; ++k) {
    engine::Rigidbody* part = f.parts[std::vector<int>{1, 4, 6}[k]];
    EXPECT_FALSE(part->gameObject().activeSelf());
    EXPECT_LT(part->transform().position().y, heightAtBreak[k] - 3);
  }
  for (int i : {0, 2, 3, 5}) {
    EXPECT_TRUE(f.parts[i]->gameObject().activeSelf());
    EXPECT_TRUE(f.parts[i]->isKinematic());
    EXPECT_TRUE(f.parts[i]->GetComponent<engine::Collider>()->enabled());
  }
}

TEST(MiningStructureTest, SetStateHidesPartsAndScalesTheHitsLeft) {
  struct Case {
    float state;
    int hidden;  // the first parts, highest first
    double hp;
    bool active;
  };
  // Worked for 1/3: one part is hidden and 3 * (1 - 1/3) = 2 hits are left. At 1 only three parts
  // are hidden one by one; the others vanish with the root.
  const Case cases[] = {
      {0, 0, 3, true},
      {1.f / 3, 1, 2, true},
      {0.5f, 2, 2, true},  // 1.5 -> 2 both ways: halves go to even
      {1, 3, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    StructureFixture f({1.0f, 3.5f, 0.5f, 2.0f, 3.0f, 1.5f, 2.5f});
    f.structure->SetState(c.state);
    EXPECT_EQ(f.structure->parts.size(), 7u);  // hidden parts stay in the list
    // activeSelf ignores the parents, so the last four parts still report true when the root is
    // off.
    for (size_t i = 0; i < f.structure->parts.size(); ++i)
      EXPECT_EQ(f.structure->parts[i]->gameObject().activeSelf(), static_cast<int>(i) >= c.hidden) << i;
    EXPECT_EQ(f.structure->CurrentHP(), c.hp);
    EXPECT_EQ(f.structure->gameObject().activeSelf(), c.active);
    EXPECT_TRUE(f.structure->initialized);
  }
  StructureFixture f({1.0f, 2.0f});
  f.structure->SetAsBroken();
  EXPECT_EQ(f.structure->CurrentHP(), 0);
  EXPECT_FALSE(f.structure->gameObject().activeSelf());
}

TEST(MiningStructureTest, ZeroHitsToBreakIsAlreadyBroken) {
  // The capture has to exist before the fixture, because the warning is logged while the
  // constructor wakes the structure.
  engine::LogCapture log;
  StructureFixture f({1.0f, 2.0f}, 0);
  EXPECT_TRUE(log.Contains("hitsToBreak must be at least 1", engine::LogLevel::Warning));
  EXPECT_EQ(f.structure->partsPerHit, 0);
  f.structure->GetHit(1, Vec3(0), Vec3(1, 0, 0));
  EXPECT_EQ(f.structure->parts.size(), 2u);
}

}  // namespace
}  // namespace game
