// Util: shared helpers — distances and angles, grid-to-world placement, the packaged-file
// address and fetch, a quadratic Bezier flight, Unix seconds, the clipboard, a list
// shuffle, a game-time delayed call and a time formatter.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/random.h"
#include "engine/task.h"
#include "game/core/consume_material.h"

namespace engine {
class GameObject;
}

namespace game {

class Util {
 public:
  static Util& Instantce();

  float _pointCount = 5;  // points of a Bezier path

  float countPointDis(const engine::Vec3& a, const engine::Vec3& b) const;
  float countPointDis(float x1, float y1, float z1, float x2, float y2, float z2) const;
  // Direction of (x2 - x1, y2 - y1) in degrees: 0 along +x, 90 along +y, 180, 270.
  double Count2dAngle(float x1, float y1, float x2, float y2) const;
  double digitalAngleToRadian(double angle) const;
  // Grid cell (column x, height y, row z) to world: columns grow toward +x, rows toward -z,
  // centred on half the width and height (integer halves, truncated).
  engine::Vec3 TransformPos(const engine::Vec3& rect_pos, int width, int height) const;

  // "jar:file://<data path>!/assets/<name>".
  std::string getUri(const std::string& name) const;
  // Fetches the address and calls back on the main thread: (true, body) or (false, "err").
  // Run it as a task of a component (the task waits for the reply).
  engine::Task GetFileIenum(std::string url, std::function<void(bool, std::string)> callback) const;

  std::vector<std::string>& AppendList(std::vector<std::string>& a, const std::vector<std::string>& b) const;
  // New records with ids in title case ("ORE01" and "ore01" both give "Ore01").
  std::vector<ConsumeMaterial> CopyList(const std::vector<ConsumeMaterial>& list) const;

  // Moves obj along the Bezier path start -> end (control point center) in `times`
  // seconds of game time, then runs callBack.
  void DoBezierAnim(engine::GameObject& obj, const engine::Vec3& start_pos, const engine::Vec3& center_pos,
                    const engine::Vec3& end_pos, float times, std::function<void()> callBack) const;
  // _pointCount points at t = 1/n ... 1: the start is not included, the last is the end.
  std::vector<engine::Vec3> Bezier2Path(const engine::Vec3& start, const engine::Vec3& control,
                                        const engine::Vec3& end) const;
  engine::Vec3 Bezier2(const engine::Vec3& p0, const engine::Vec3& p1, const engine::Vec3& p2, float t) const;

  // Seconds since 1970-01-01 UTC, rounded to the nearest second (halves to even). The wall
  // clock: for dates shown or sent, never for a rule (rules read game time, or
  // World::realSeconds(), so runs replay).
  int64_t GetTimestampToSeconds() const;
  static int64_t RoundMillisToSeconds(int64_t millis);

  void systemCopyBuffer(const std::string& text) const;

  // In-place shuffle: for each index, j is drawn from 0 ... count-2 and, when it differs,
  // the two are swapped. (So a two-element list always ends up exchanged.)
  template <class T>
  std::vector<T>& Outoforder(std::vector<T>& list) const {
    std::mt19937_64 gen(engine::Random::NextSeed());  // a fresh generator per call
    const int count = static_cast<int>(list.size());
    for (int index = 0; index < count; ++index) {
      int j = count - 1 > 0 ? std::uniform_int_distribution<int>(0, count - 2)(gen) : 0;
      if (j != index) std::swap(list[index], list[j]);
    }
    return list;
  }

  // Runs call once after delay_time seconds of game time; a missing call does nothing.
  void DelayTime(float delay_time, std::function<void()> call) const;
  // "MM:SS", each part zero-padded below 10.
  std::string formatTime(float time) const;
};

}  // namespace game
