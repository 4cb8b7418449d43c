// SessionRef<T>: the published scene component of type T for the current game session.
// A weak handle kept in a session singleton, so a fresh session (tests, the developer
// reset) starts with none and a destroyed component reads as null.
#pragma once

#include "engine/object.h"
#include "game/core/game_session.h"

namespace game {

template <class T>
struct SessionRef {
  engine::WeakRef<T> ref;

  static engine::WeakRef<T>& Of() { return GameSession::Current().Singleton<SessionRef<T>>().ref; }
  static T* Get() { return GameSession::HasCurrent() ? Of().Get() : nullptr; }
};

}  // namespace game
