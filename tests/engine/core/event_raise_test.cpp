// Raising an event while its handler list changes underneath: nested raises, Clear, a
// handler that removes itself or destroys the event's owner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Nested raises of the same event see the same list: a removal in the inner raise holds for
// the rest of the outer one, and handlers added at any depth wait for the next top-level
// raise (and then run once each, in subscription order).
TEST(EventRaise, NestedRaisesShareRemovalsAndDeferAdditions) {
  Event<int> ev;
  Log log;
  Subscription self, victim, added[2];
  Subscription first = ev.Subscribe([&](int depth) {
    log.push_back("first" + std::to_string(depth));
    if (depth == 0) ev.Raise(1);
  });
  self = ev.Subscribe([&, tag = std::make_shared<std::string>("self")](int depth) {
    self.Reset();  // removes itself, then still reads its captures
    log.push_back(*tag + std::to_string(depth));
    if (depth < 2 && !added[depth].active())
      added[depth] = ev.Subscribe([&, depth](int d) { log.push_back("added" + std::to_string(depth) + "@" + std::to_string(d)); });
  });
  victim = ev.Subscribe([&](int depth) {
    log.push_back("victim" + std::to_string(depth));
    if (depth == 1) victim.Reset();
  });
  Subscription last = ev.Subscribe([&](int depth) { log.push_back("last" + std::to_string(depth)); });
  EXPECT_EQ(ev.HandlerCount(), 4u);
  ev.Raise(0);
  EXPECT_EQ(log, (Log{"first0", "first1", "self1", "victim1", "last1", "last0"}));
  EXPECT_EQ(ev.HandlerCount(), 3u);  // first, last, added1
  log.clear();
  ev.Raise(5);
  // added[0] was never made: "self" was gone before the outer raise reached it.
  EXPECT_EQ(log, (Log{"first5", "last5", "added1@5"}));
  EXPECT_FALSE(added[0].active());
}

// Clear and removals during a raise reach the side list of handlers added in that raise too.
TEST(EventRaise, ClearOrResetDuringARaiseDropsHandlersAddedInIt) {
  struct Case {
    const char* name;
    bool clear;  // else the added handler's own token is reset
  };
  for (const Case c : {Case{"clear", true}, Case{"reset", false}}) {
    SCOPED_TRACE(c.name);
    Event<> ev;
    Log log;
    Subscription late;
    Subscription adder = ev.Subscribe([&] {
      log.push_back("adder");
      late = ev.Subscribe([&] { log.push_back("late"); });
      EXPECT_EQ(ev.HandlerCount(), 3u);
      if (c.clear)
        ev.Clear();
      else
        late.Reset();
    });
    Subscription after = ev.Subscribe([&] { log.push_back("after"); });
    ev.Raise();
    ev.Raise();
    if (c.clear) {
      EXPECT_EQ(log, (Log{"adder"}));
      EXPECT_EQ(ev.HandlerCount(), 0u);
      EXPECT_FALSE(adder.active());  // Clear drops the tokens' handlers
      EXPECT_FALSE(late.active());
    } else {
      EXPECT_EQ(log, (Log{"adder", "after", "adder", "after"}));
      EXPECT_EQ(ev.HandlerCount(), 2u);
    }
    // The event works as new afterwards.
    log.clear();
    Subscription fresh = ev.Subscribe([&] { log.push_back("fresh"); });
    adder.Reset();
    ev.Raise();
    EXPECT_EQ(log, (c.clear ? Log{"fresh"} : Log{"after", "fresh"}));
  }
}

// A handler that destroys the object owning the event: the raise finishes on a list kept
// alive for it; handlers whose tokens died with the owner are not called.
TEST(EventRaise, HandlerThatDestroysTheOwnerEndsTheRaiseSafely) {
  struct Owner {
    Event<int> changed;
    Subscription own;
  };
  auto owner = std::make_unique<Owner>();
  Log log;
  Subscription killer = owner->changed.Subscribe([&](int v) {
    log.push_back("killer" + std::to_string(v));
    owner.reset();
  });
  owner->own = owner->changed.Subscribe([&](int) { log.push_back("own"); });
  Subscription outside = owner->changed.Subscribe([&](int v) { log.push_back("outside" + std::to_string(v)); });
  owner->changed.Raise(7);
  EXPECT_EQ(owner, nullptr);
  EXPECT_EQ(log, (Log{"killer7", "outside7"}));
  EXPECT_FALSE(killer.active());
  EXPECT_FALSE(outside.active());
  killer.Reset();
}

}  // namespace
}  // namespace engine
