// A fresh game world for a test: world, in-memory store, packaged files on the repository's
// assets and a game session. Scenes are registered; nothing is loaded yet.
#pragma once

#include <memory>

#include "engine/packaged_files.h"
#include "engine/store.h"
#include "engine/world.h"
#include "game/core/game_session.h"
#include "game/scenes.h"

namespace game::testing {

struct GameFixture {
  std::unique_ptr<engine::KeyValueStore> store = engine::KeyValueStore::InMemory();
  std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
  std::unique_ptr<engine::PackagedFiles> files =
      std::make_unique<engine::PackagedFiles>(ORERUSH_SOURCE_DIR, world->mainThread());
  std::unique_ptr<GameSession> session = std::make_unique<GameSession>(*world, *store, *files);

  GameFixture() { RegisterScenes(*world); }
  ~GameFixture() { TearDown(); }
  // The file reader first (its replies go into the world's queue), then the scene, then
  // the session its objects may still use while they are destroyed.
  void TearDown() {
    files.reset();
    world.reset();
    session.reset();
  }

  // Loads the game scene and runs `frames` frames of 1/60 s. As in a headless run, a file read
  // asked for in one frame lands in the next, however loaded the machine is.
  void StartGame(int frames = 2) {
    world->LoadScene(kGameSceneIndex);
    Frames(frames);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      files->WaitUntilPosted();
      world->Step(1.f / 60);
    }
  }
  // A new session (fresh singletons) over the same store: a second start of the game.
  void Restart() {
    TearDown();
    world = std::make_unique<engine::World>();
    files = std::make_unique<engine::PackagedFiles>(ORERUSH_SOURCE_DIR, world->mainThread());
    session = std::make_unique<GameSession>(*world, *store, *files);
    RegisterScenes(*world);
  }
};

}  // namespace game::testing
