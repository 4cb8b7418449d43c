/*
 * Publishes the newest session as the current one and puts the previous one back when it ends, so
 * nested sessions must be destroyed in reverse order of creation.
 */
#include "game/core/game_session.h"

#include <cassert>
#include <chrono>

#include "engine/world.h"

#include "game/session_links.h"

namespace game {
namespace {
GameSession* g_current = nullptr;
}

GameSession::GameSession(engine::World& world, engine::KeyValueStore& store, engine::PackagedFiles& files)
    : world_(world), store_(store), files_(files), previous_(g_current) {
  g_current = this;
  using namespace std::chrono;
  SetUnixSeconds(duration<double>(system_clock::now().time_since_epoch()).count());
  ConnectSubsystems(*this, links_);
}

double GameSession::unixSeconds() const { return startUnix_ + (world_.realSeconds() - startReal_); }

void GameSession::SetUnixSeconds(double seconds) {
  startUnix_ = seconds;
  startReal_ = world_.realSeconds();
}

GameSession::~GameSession() {
  links_.clear();
  // Deletes no singleton yet: order_ still shares ownership of each one, and popping it from the
  // back destroys them newest first.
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
