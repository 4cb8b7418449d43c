#include "engine/object.h"

#include <cassert>
#include <vector>

namespace engine {

namespace detail {
// Zero-initialised before any constructor runs, so objects made during static start-up
// find an empty table rather than an unconstructed one.
ObjectSlot* gObjectSlots = nullptr;
uint32_t gObjectSlotCount = 0;
}  // namespace detail

namespace {

using detail::ObjectSlot;

// Never destroyed: objects that outlive static destruction (held by other statics) still
// unregister into a valid table.
struct ObjectDb {
  std::vector<ObjectSlot> slots{ObjectSlot{}};  // slot 0 stays empty so that a zero id never resolves
  std::vector<uint32_t> freeList;
  size_t live = 0;
};

ObjectDb& Db() {
  static ObjectDb* db = new ObjectDb;
  return *db;
}

void Publish(ObjectDb& db) {
  detail::gObjectSlots = db.slots.data();
  detail::gObjectSlotCount = static_cast<uint32_t>(db.slots.size());
}

}  // namespace

Object::Object() {
  ObjectDb& db = Db();
  uint32_t index;
  if (!db.freeList.empty()) {
    index = db.freeList.back();
    db.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(db.slots.size());
    db.slots.push_back({});
    Publish(db);
  }
  db.slots[index].object = this;
  id_ = {index, db.slots[index].generation};
  ++db.live;
}

Object::~Object() {
  ObjectDb& db = Db();
  ObjectSlot& slot = db.slots[id_.index];
  assert(slot.object == this);
  slot.object = nullptr;
  ++slot.generation;  // every outstanding handle now misses
  db.freeList.push_back(id_.index);
  --db.live;
}

size_t Object::LiveCount() { return Db().live; }

}  // namespace engine
