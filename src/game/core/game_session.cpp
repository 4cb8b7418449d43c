#include "game/core/game_session.h"

#include <cassert>

#include "game/session_links.h"

namespace game {
namespace {
GameSession* g_current = nullptr;
}

GameSession::GameSession(engine::World& world, engine::KeyValueStore& store, engine::PackagedFiles& files)
    : world_(world), store_(store), files_(files), previous_(g_current) {
  g_current = this;
  ConnectSubsystems(*this, links_);
}

GameSession::~GameSession() {
  links_.clear();
  singletons_.clear();
  while (!order_.empty()) order_.pop_back();
  g_current = previous_;
}

GameSession& GameSession::Current() {
  assert(g_current && "no game session");
  return *g_current;
}

bool GameSession::HasCurrent() { return g_current != nullptr; }

}  // namespace game
