// Object memory: components of every size class (and past the largest, and over-aligned)
// stay apart and aligned through rounds of frees and reuse; and the inline lists of the
// scene tree behave like std::vector across the inline/heap boundary.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/inline_vector.h"
#include "engine/world.h"

namespace engine {
namespace {

// A component with `Bytes` of payload that it fills with a pattern and checks.
struct Sized : Component {
  virtual unsigned char* bytes() = 0;
  virtual size_t count() const = 0;
  void Fill(unsigned char v) { std::memset(bytes(), v, count()); }
  bool Holds(unsigned char v) {
    for (size_t i = 0; i < count(); ++i)
      if (bytes()[i] != v) return false;
    return true;
  }
};
template <size_t Bytes, size_t Align = alignof(std::max_align_t)>
struct alignas(Align) Payload final : Sized {
  unsigned char data[Bytes];
  unsigned char* bytes() override { return data; }
  size_t count() const override { return Bytes; }
};

using Factory = std::unique_ptr<Sized> (*)();
template <class T>
std::unique_ptr<Sized> Make() {
  return std::make_unique<T>();
}

TEST(ObjectMemory, ObjectsOfEverySizeStayApartAlignedAndKeepTheirBytes) {
  const std::vector<std::pair<Factory, size_t>> kinds = {
      {Make<Payload<1>>, 16},      {Make<Payload<24>>, 16},     {Make<Payload<40>>, 16},
      {Make<Payload<200>>, 16},    {Make<Payload<900>>, 16},    {Make<Payload<1000>>, 16},
      {Make<Payload<1100>>, 16},   {Make<Payload<5000>>, 16},   {Make<Payload<8, 64>>, 64},
      {Make<Payload<300, 128>>, 128},
  };
  std::vector<std::unique_ptr<Sized>> live;
  std::mt19937 rng(5);
  for (int round = 0; round < 4; ++round) {
    for (int copy = 0; copy < 40; ++copy)
      for (const auto& [make, align] : kinds) {
        live.push_back(make());
        ASSERT_EQ(reinterpret_cast<uintptr_t>(live.back().get()) % align, 0u) << "kind align " << align;
      }
    for (size_t i = 0; i < live.size(); ++i) live[i]->Fill(static_cast<unsigned char>(i * 7 + round));
    for (size_t i = 0; i < live.size(); ++i)
      ASSERT_TRUE(live[i]->Holds(static_cast<unsigned char>(i * 7 + round))) << "object " << i << " round " << round;
    // Free a random half (through the base, as the world does), so the next round mixes
    // reused cells with new ones.
    std::shuffle(live.begin(), live.end(), rng);
    live.resize(live.size() / 2);
  }
}

TEST(ObjectMemory, AFreedObjectIsReusedByTheNextOfItsSizeClass) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "sanitizer builds allocate objects from the heap";
#else
  auto a = std::make_unique<Payload<100>>();
  const void* at = a.get();
  a.reset();
  auto b = std::make_unique<Payload<100>>();
  EXPECT_EQ(static_cast<const void*>(b.get()), at);
  auto c = std::make_unique<Payload<100>>();  // and a cell in use is not handed out again
  EXPECT_NE(static_cast<const void*>(c.get()), at);
#endif
}

// Counts live elements, so a double destruction or a leak shows.
struct Counted {
  static inline int live = 0;
  std::unique_ptr<int> value;
  explicit Counted(int v) : value(std::make_unique<int>(v)) { ++live; }
  Counted(Counted&& o) noexcept : value(std::move(o.value)) { ++live; }
  Counted& operator=(Counted&& o) noexcept {
    value = std::move(o.value);
    return *this;
  }
  ~Counted() { --live; }
};

// Random pushes, inserts, erases, pops and clears, mirrored on a std::vector.
TEST(InlineVectorTest, MatchesStdVectorAcrossTheInlineBoundary) {
  std::mt19937 rng(11);
  for (int trial = 0; trial < 50; ++trial) {
    {
      InlineVector<Counted, 3> v;
      std::vector<int> ref;
      int next = 0;
      for (int op = 0; op < 200; ++op) {
        const unsigned kind = rng() % 10;
        if (kind < 4 || ref.empty()) {
          v.emplace_back(next);
          ref.push_back(next++);
        } else if (kind < 6) {
          const size_t at = rng() % (ref.size() + 1);
          auto it = v.insert(v.begin() + at, Counted(next));
          ASSERT_EQ(*it->value, next);
          ref.insert(ref.begin() + static_cast<std::ptrdiff_t>(at), next++);
        } else if (kind < 8) {
          const size_t at = rng() % ref.size();
          v.erase(v.begin() + at);
          ref.erase(ref.begin() + static_cast<std::ptrdiff_t>(at));
        } else if (kind < 9) {
          v.pop_back();
          ref.pop_back();
        } else if (rng() % 8 == 0) {
          v.clear();
          ref.clear();
        }
        ASSERT_EQ(v.size(), ref.size());
        ASSERT_GE(v.capacity(), v.size());
        for (size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(*v[i].value, ref[i]) << "trial " << trial << " op " << op;
        ASSERT_EQ(Counted::live, static_cast<int>(ref.size()));
      }
    }
    ASSERT_EQ(Counted::live, 0);
  }
}

// The scene tree's lists past their inline size: sibling order and component lookup.
TEST(InlineVectorTest, ChildrenAndComponentsPastTheInlineSizeKeepTheirOrder) {
  World world;
  GameObject& root = world.CreateObject("root");
  for (int i = 0; i < 6; ++i) world.CreateObject("c" + std::to_string(i), &root.transform());
  root.transform().Find("c5")->SetSiblingIndex(0);
  root.transform().Find("c1")->SetAsLastSibling();
  std::string order;
  for (Transform* t : root.transform().children()) order += t->gameObject().name() + " ";
  EXPECT_EQ(order, "c5 c0 c2 c3 c4 c1 ");
  const std::vector<Transform*> snapshot = root.transform().children();
  ASSERT_EQ(snapshot.size(), 6u);
  EXPECT_EQ(snapshot.front()->gameObject().name(), "c5");
  EXPECT_EQ(snapshot.back()->gameObject().name(), "c1");
  struct A : Component {};
  struct B : Component {};
  for (int i = 0; i < 5; ++i) root.AddComponent<A>();
  B& b = root.AddComponent<B>();
  EXPECT_EQ(root.GetComponent<B>(), &b);
  EXPECT_EQ(root.components().size(), 6u);
}

}  // namespace
}  // namespace engine
