// Input recordings: `--record FILE` writes the input of a run, `--replay FILE` feeds it back.
//
// The file is JSON lines. The first line names the format and the seed of the run:
//   {"orerush_input":1,"seed":1}
// then one line per fed input call, with the frame it arrived before (World frameCount):
//   {"frame":12,"key_down":"W"}          {"frame":40,"key_up":"W"}
//   {"frame":50,"pointer_down":0,"x":270.5,"y":800}   (also pointer_move, pointer_up:
//                                                      pointer id, screen pixels)
//   {"frame":60,"pointer_cancel":0}      {"frame":61,"release_all":true}
//   {"frame":0,"screen":[540,960]}       the UI's screen size when it changes
// and last, when the run ended normally, the number of frames it ran:
//   {"frames":600}
// Frames never go down. Recorded runs step fixed 1/60 s frames, so seed + recording give
// the same run again on any machine.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.h"

namespace engine {
class UiSystem;
class World;
}  // namespace engine

namespace app {

class InputRecorder : public engine::InputListener {
 public:
  // Starts the file and listens to the world's Input. nullptr with a one-line error.
  static std::unique_ptr<InputRecorder> Open(const std::string& path, uint64_t seed, engine::World& world,
                                             std::string* error);
  ~InputRecorder() override;
  // Before each frame: notes a change of the UI's screen size.
  void BeforeFrame();
  // Writes the end line. False (with an error) when the file could not be written.
  bool Finish(std::string* error);
  void OnInput(const engine::InputEvent& e) override;

 private:
  InputRecorder(std::string path, engine::World& world) : path_(std::move(path)), world_(world) {}
  std::string path_;
  engine::World& world_;
  std::ofstream out_;
  int screenW_ = -1, screenH_ = -1;
};

class InputReplay {
 public:
  struct Entry {
    uint64_t frame = 0;
    bool screen = false;  // a screen size instead of an input call
    int width = 0, height = 0;
    engine::InputEvent event;
  };

  // Reads and checks the whole file. nullopt with a one-line error naming the file and
  // the line when it is missing or malformed.
  static std::optional<InputReplay> Load(const std::string& path, std::string* error);

  uint64_t seed() const { return seed_; }
  // Frames the recorded run lasted, when its end was written.
  std::optional<uint64_t> frames() const { return frames_; }

  // Feeds the calls recorded for `frame` (and any earlier ones not yet fed). With `ui`,
  // recorded screen sizes are applied to it; without, pointer positions are scaled from
  // the recorded screen to `screen` (a window of another size).
  void FeedFrame(uint64_t frame, engine::Input& input, engine::UiSystem* ui, engine::Vec2 screen = {0, 0});

 private:
  uint64_t seed_ = 0;
  std::optional<uint64_t> frames_;
  std::vector<Entry> entries_;
  size_t next_ = 0;
  engine::Vec2 recordedScreen_{0, 0};
};

// Loads the recording at `path` into `replay` ("" : nothing to replay). The recorded seed
// applies unless `seed` already holds one. False with a one-line error when the file is
// missing or malformed.
bool LoadReplay(const std::string& path, std::optional<uint64_t>* seed, std::optional<InputReplay>* replay,
                std::string* error);

}  // namespace app
