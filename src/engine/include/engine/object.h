// Object and WeakRef: identity and generational weak handles for everything the world owns.
//
//   Object      base of GameObject and Component; registered in a slot table on creation
//   ObjectId    slot index + generation; a destroyed object's id never matches again
//   WeakRef<T>  a non-owning handle that reads as null once its target is gone
//
// The slot table is process-wide and main-thread only, like the objects themselves.
// Objects are allocated from free lists of a few size classes (see operator new below).
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

namespace engine {

struct ObjectId {
  uint32_t index = 0;       // 0 is never a live slot
  uint32_t generation = 0;
  explicit operator bool() const { return index != 0; }
  bool operator==(const ObjectId&) const = default;
};

class Object;

namespace detail {
// One entry of the process-wide object table (object.cpp owns and grows it).
struct ObjectSlot {
  Object* object = nullptr;
  uint32_t generation = 1;
};
// The table as handles read it: kept here so that WeakRef::Get is an inline array lookup
// (handles are read several times per object on every activation). Slot 0 never holds an
// object. Written only by object.cpp.
extern ObjectSlot* gObjectSlots;
extern uint32_t gObjectSlotCount;
}  // namespace detail

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  ObjectId id() const { return id_; }

  // The live object behind an id, or nullptr once it has been destroyed.
  static Object* Resolve(ObjectId id) {
    if (id.index == 0 || id.index >= detail::gObjectSlotCount) return nullptr;
    const detail::ObjectSlot& slot = detail::gObjectSlots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
  }
  // Number of live objects (for tests and leak checks).
  static size_t LiveCount();

  // Every object and component comes from per-thread free lists of 16-byte size classes,
  // carved from large chunks: a level makes tens of thousands of them in one go, and a
  // freed one is reused by the next of its size. The memory stays with the lists (it is
  // not given back to the system). Sizes above 1 KiB, over-aligned types and sanitizer
  // builds use the global heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
  static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
    ::operator delete(p, size, align);
  }

 private:
  ObjectId id_;
};

// Weak handle. Cheap to copy; Get() is an array lookup and a generation compare.
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(std::nullptr_t) {}
  // Through Object: a derived class may have a member of its own called `id`.
  WeakRef(const T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
  WeakRef(const T& target) : id_(static_cast<const Object&>(target).id()) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  WeakRef(const WeakRef<U>& other) : id_(other.id()) {}

  T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsAlive() const { return Get() != nullptr; }
  ObjectId id() const { return id_; }
  void Reset() { id_ = {}; }
  bool operator==(const WeakRef& o) const { return id_ == o.id_; }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  ObjectId id_;
};

}  // namespace engine
