// FindView: a controller's view at its fixed scene path ("game/<ViewClass>").
#pragma once

#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/world.h"
#include "game/core/game_session.h"

namespace game {

template <class V>
V* FindView(std::string_view path) {
  engine::GameObject* obj = GameSession::Current().world().Find(path);
  V* view = obj ? obj->GetComponent<V>() : nullptr;
  if (!view) engine::LogError("[View] nothing at \"" + std::string(path) + "\"");
  return view;
}

}  // namespace game
