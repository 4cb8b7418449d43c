#include "engine/object.h"

#include <cassert>
#include <vector>

namespace engine {
namespace {

struct Slot {
  Object* object = nullptr;
  uint32_t generation = 1;
};

// Slot 0 stays empty so that a zero id never resolves.
struct ObjectDb {
  std::vector<Slot> slots{Slot{}};
  std::vector<uint32_t> freeList;
  size_t live = 0;
};

ObjectDb& Db() {
  static ObjectDb db;
  return db;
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
  }
  db.slots[index].object = this;
  id_ = {index, db.slots[index].generation};
  ++db.live;
}

Object::~Object() {
  ObjectDb& db = Db();
  Slot& slot = db.slots[id_.index];
  assert(slot.object == this);
  slot.object = nullptr;
  ++slot.generation;  // every outstanding handle now misses
  db.freeList.push_back(id_.index);
  --db.live;
}

Object* Object::Resolve(ObjectId id) {
  if (id.index == 0) return nullptr;
  const ObjectDb& db = Db();
  if (id.index >= db.slots.size()) return nullptr;
  const Slot& slot = db.slots[id.index];
  return slot.generation == id.generation ? slot.object : nullptr;
}

size_t Object::LiveCount() { return Db().live; }

}  // namespace engine
