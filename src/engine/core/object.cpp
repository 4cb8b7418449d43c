#include "engine/object.h"

#include <algorithm>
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

// --- object memory ---------------------------------------------------------------

namespace {

constexpr std::size_t kGrain = 16;  // what the global heap aligns to, so every cell is aligned alike
constexpr std::size_t kClasses = 64;  // up to 1 KiB
constexpr std::size_t kFirstChunk = 16 * 1024;
constexpr std::size_t kLargestChunk = 1024 * 1024;

struct FreeCell {
  FreeCell* next;
};
// Cells are handed out from the free list, else from the rest of the newest chunk. Chunks
// double in size, so a level's worth of objects takes a few dozen of them.
struct SizeClass {
  FreeCell* free = nullptr;
  char* next = nullptr;
  char* end = nullptr;
  std::size_t chunk = kFirstChunk;
};
thread_local SizeClass tClasses[kClasses];

// Under AddressSanitizer objects go straight to the heap, so a use after free is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolObjects = false;
#else
constexpr bool kPoolObjects = true;
#endif

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGrain; }

}  // namespace

void* Object::operator new(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (!kPoolObjects || c >= kClasses) return ::operator new(size);
  SizeClass& sc = tClasses[c];
  if (FreeCell* f = sc.free) {
    sc.free = f->next;
    return f;
  }
  const std::size_t cell = (c + 1) * kGrain;
  if (static_cast<std::size_t>(sc.end - sc.next) < cell) {
    // The tail of the old chunk (less than a cell) is left unused.
    sc.next = static_cast<char*>(::operator new(sc.chunk));
    sc.end = sc.next + sc.chunk;
    sc.chunk = std::min(sc.chunk * 2, kLargestChunk);
  }
  void* p = sc.next;
  sc.next += cell;
  return p;
}

void Object::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  const std::size_t c = ClassOf(size);
  if (!kPoolObjects || c >= kClasses) return ::operator delete(p);
  auto* f = static_cast<FreeCell*>(p);
  f->next = tClasses[c].free;
  tClasses[c].free = f;
}

}  // namespace engine
