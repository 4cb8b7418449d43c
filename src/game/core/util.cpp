/*
 * Gathers small helpers behind one Util taken from the current game session. Nearly all of them
 * depend only on their arguments; the Bezier path also reads _pointCount, which sets how finely a
 * flight is sampled. DoBezierAnim gets its points from Bezier2Path, which evaluates Bezier2 once
 * per point, and hands them to the world's tweens. DelayTime uses the session world's tweens, and
 * file requests go through the session's files, so these need a current session.
 */
#include "game/core/util.h"

#include <chrono>
#include <cmath>
#include <memory>

#include "engine/clipboard.h"
#include "engine/game_object.h"
#include "engine/packaged_files.h"
#include "engine/world.h"
#include "game/core/game_session.h"

namespace game {

Util& Util::Instantce() { return GameSession::Current().Singleton<Util>(); }

float Util::countPointDis(const engine::Vec3& a, const engine::Vec3& b) const { return glm::length(b - a); }

float Util::countPointDis(float x1, float y1, float z1, float x2, float y2, float z2) const {
  return countPointDis(engine::Vec3(x1, y1, z1), engine::Vec3(x2, y2, z2));
}

// The arctangent of the absolute differences gives c from 0 to 90, and the signs then place it in
// a quadrant. Down and right comes out negative, not above 270: (1, -1) gives -45, (-1, -1) gives
// 225 and (0, -1) gives 270. Identical points give 0.
double Util::Count2dAngle(float x1, float y1, float x2, float y2) const {
  double dx = static_cast<double>(x2) - x1;
  double dy = static_cast<double>(y2) - y1;
  double c = std::atan2(std::fabs(dy), std::fabs(dx)) * 180.0 / M_PI;
  if (dx > 0) return dy > 0 ? c : (dy < 0 ? -c : 0);
  if (dx < 0) return dy > 0 ? 180 - c : (dy < 0 ? 180 + c : 180);
  return dy > 0 ? 90 : (dy < 0 ? 270 : 0);
}

double Util::digitalAngleToRadian(double angle) const { return angle / 180.0 * M_PI; }

// For a width and height of 5 both halves are 2, so column 0 lands at x -2 and row 0 at z 2. With
// a width of 4, columns 0 to 3 land at -2 to 1.
engine::Vec3 Util::TransformPos(const engine::Vec3& rect_pos, int width, int height) const {
  int w2 = width / 2;  // C++ integer division truncates toward zero
  int h2 = height / 2;
  return {rect_pos.x - static_cast<float>(w2), rect_pos.y, static_cast<float>(h2) - rect_pos.z};
}

std::string Util::getUri(const std::string& name) const { return GameSession::Current().files().Address(name); }

engine::Task Util::GetFileIenum(std::string url, std::function<void(bool, std::string)> callback) const {
  // The reply lands in shared state so the fetch may outlive this task harmlessly.
  struct Reply {
    bool done = false, ok = false;
    std::string body;
  };
  auto reply = std::make_shared<Reply>();
  GameSession::Current().files().Fetch(std::move(url), [reply](bool ok, std::string body) {
    reply->ok = ok;
    reply->body = std::move(body);
    // Set last, because the waiting task reads ok and body as soon as it sees done.
    reply->done = true;
  });
  engine::WaitUntil arrived{[reply] { return reply->done; }};
  co_await arrived;
  if (callback) callback(reply->ok, reply->ok ? std::move(reply->body) : std::string("err"));
}

std::vector<std::string>& Util::AppendList(std::vector<std::string>& a, const std::vector<std::string>& b) const {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A letter is capitalised only at the start or after a character that is neither letter nor digit:
// "IRON_ore" gives "Iron_Ore", while "01ore" keeps its small o.
std::vector<ConsumeMaterial> Util::CopyList(const std::vector<ConsumeMaterial>& list) const {
  std::vector<ConsumeMaterial> out;
  out.reserve(list.size());
  for (const auto& m : list) {
    std::string id = m.id;
    bool wordStart = true;
    for (char& ch : id) {
      // The character functions are undefined for negative values, which a plain char may hold.
      unsigned char u = static_cast<unsigned char>(ch);
      bool letter = std::isalpha(u) != 0;
      ch = static_cast<char>(letter && wordStart ? std::toupper(u) : std::tolower(u));
      wordStart = !letter && !std::isdigit(u);
    }
    out.push_back({id, m.count});
  }
  return out;
}

void Util::DoBezierAnim(engine::GameObject& obj, const engine::Vec3& start_pos, const engine::Vec3& center_pos,
                        const engine::Vec3& end_pos, float times, std::function<void()> callBack) const {
  auto tween = obj.world().tweens().Path(obj.transform(), Bezier2Path(start_pos, center_pos, end_pos), times);
  tween.SetEase(engine::Ease::Linear);
  if (callBack) tween.OnComplete(std::move(callBack));
}

std::vector<engine::Vec3> Util::Bezier2Path(const engine::Vec3& start, const engine::Vec3& control,
                                            const engine::Vec3& end) const {
  // _pointCount should be a whole number: 2.5 would give two points at t 0.4 and 0.8, and the path
  // would stop short of the end. Zero or less gives an empty path.
  const int n = static_cast<int>(_pointCount);
  std::vector<engine::Vec3> path;
  path.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int i = 1; i <= n; ++i) path.push_back(Bezier2(start, control, end, static_cast<float>(i) / _pointCount));
  return path;
}

engine::Vec3 Util::Bezier2(const engine::Vec3& p0, const engine::Vec3& p1, const engine::Vec3& p2, float t) const {
  float u = 1 - t;
  // The three weights add up to 1; at t = 0.5 they are 0.25, 0.5 and 0.25.
  return u * u * p0 + 2 * t * u * p1 + t * t * p2;
}

int64_t Util::RoundMillisToSeconds(int64_t millis) {
  int64_t q = millis / 1000, r = millis % 1000;
  // Division truncates toward zero, so a negative remainder is moved into 0 to 999 with q lowered
  // to the floor. For -1500, q goes from -1 to -2 and r becomes 500.
  if (r < 0) {
    r += 1000;
    --q;
  }
  // An exact half moves up only from an odd q: 2500 gives 2, 3500 gives 4 and -1500 stays at -2.
  if (r > 500 || (r == 500 && (q & 1))) ++q;
  return q;
}

int64_t Util::GetTimestampToSeconds() const {
  using namespace std::chrono;
  return RoundMillisToSeconds(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

void Util::systemCopyBuffer(const std::string& text) const { engine::Clipboard::SetText(text); }

void Util::DelayTime(float delay_time, std::function<void()> call) const {
  if (!call) return;
  GameSession::Current().world().tweens().Sequence().AppendInterval(delay_time).AppendCallback(std::move(call));
}

// Fractions are dropped and minutes do not roll over into hours: 125.7 gives "02:05" and 3600
// gives "60:00".
std::string Util::formatTime(float time) const {
  int minutes = static_cast<int>(std::floor(time / 60));
  int seconds = static_cast<int>(std::floor(std::fmod(time, 60.f)));
  auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return two(minutes) + ":" + two(seconds);
}

}  // namespace game
