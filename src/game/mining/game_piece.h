// GamePiece: the kind id shared by everything that is made of one ore — the mining blocks
// and the ore pickups. For both, `id` is the ore id ("Ore01" ... "Ore16").
//
//   GamePiece    the component
//   PieceRef<T>  a weak handle to a piece
//
// Pitfall: the `id` field hides engine::Object::id(), which engine::WeakRef<T> reads, so
// engine::WeakRef<MiningBlock> (or of any piece) does not compile. Hold pieces through
// PieceRef, which goes through the Component base.
#pragma once

#include <string>

#include "engine/component.h"
#include "engine/object.h"

namespace game {

class GamePiece : public engine::Component {
 public:
  std::string id;  // the kind id of the piece; the ore id for blocks and pickups
};

template <class T>
class PieceRef {
 public:
  PieceRef() = default;
  PieceRef(std::nullptr_t) {}
  PieceRef(const T* piece) : ref_(static_cast<const engine::Component*>(piece)) {}
  PieceRef(const T& piece) : ref_(static_cast<const engine::Component*>(&piece)) {}

  // The piece, or null once it is gone.
  T* Get() const { return static_cast<T*>(ref_.Get()); }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { ref_.Reset(); }

 private:
  engine::WeakRef<engine::Component> ref_;
};

}  // namespace game
