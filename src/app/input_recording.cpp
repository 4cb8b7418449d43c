/*
 * Writes a run's input to a file of JSON lines and reads such a file back into a later run. The
 * recorder listens to the world's Input and turns each call it hears into one line stamped with
 * the current frame count, while BeforeFrame adds a line when the screen size changes. Loading
 * checks the file from top to bottom and builds entries in frame order, so feeding needs only a
 * cursor that moves forward. Both directions share kKindNames, which ties the field names in the
 * file to the order of the event kinds.
 */
#include "app/input_recording.h"

#include <nlohmann/json.hpp>

#include "engine/ui_system.h"
#include "engine/world.h"

namespace app {
namespace {

using Kind = engine::InputEvent::Kind;
constexpr int kFormat = 1;

// Field name of each kind, in Kind order.
const char* const kKindNames[] = {"key_down", "key_up", "pointer_down", "pointer_move",
                                  "pointer_up", "pointer_cancel", "release_all"};

// Kinds that need x and y in the file; a cancel carries a pointer id only.
bool HasPosition(Kind k) { return k == Kind::PointerDown || k == Kind::PointerMove || k == Kind::PointerUp; }

}  // namespace

// --- recording -------------------------------------------------------------------

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::string& path, uint64_t seed, engine::World& world,
                                                   std::string* error) {
  std::unique_ptr<InputRecorder> r(new InputRecorder(path, world));
  r->out_.open(path, std::ios::trunc);
  nlohmann::ordered_json head{{"orerush_input", kFormat}, {"seed", seed}};
  r->out_ << head.dump() << "\n";
  // One test covers the open and the write: a stream that failed to open stays failed while the
  // header is written.
  if (!r->out_) {
    *error = "cannot write recording '" + path + "'";
    return nullptr;
  }
  // Listening starts after the header is written, so no input line can come before it.
  if (auto* input = world.GetSystem<engine::Input>()) input->SetListener(r.get());
  return r;
}

// Reaches Input through the world, so the world must outlive the recorder; detaching keeps Input
// from calling a deleted listener.
InputRecorder::~InputRecorder() {
  if (auto* input = world_.GetSystem<engine::Input>()) input->SetListener(nullptr);
}

void InputRecorder::BeforeFrame() {
  const auto* ui = world_.GetSystem<engine::UiSystem>();
  if (!ui) return;
  const int w = int(ui->screenSize().x), h = int(ui->screenSize().y);
  // The stored size starts at -1 by -1, so the first call writes a line for any real screen.
  if (w == screenW_ && h == screenH_) return;
  screenW_ = w;
  screenH_ = h;
  nlohmann::ordered_json line{{"frame", world_.time().frameCount}, {"screen", {w, h}}};
  out_ << line.dump() << "\n";
}

void InputRecorder::OnInput(const engine::InputEvent& e) {
  nlohmann::ordered_json line{{"frame", world_.time().frameCount}};
  // The kind's number is the table index, so a new kind needs its name at the same position.
  const char* kind = kKindNames[size_t(e.kind)];
  if (e.kind == Kind::KeyDown || e.kind == Kind::KeyUp) {
    line[kind] = engine::KeyName(e.key);
  } else if (e.kind == Kind::ReleaseAll) {
    line[kind] = true;
  } else {
    line[kind] = e.pointer;
    if (HasPosition(e.kind)) {
      line["x"] = e.position.x;
      line["y"] = e.position.y;
    }
  }
  out_ << line.dump() << "\n";
}

bool InputRecorder::Finish(std::string* error) {
  out_ << nlohmann::ordered_json{{"frames", world_.time().frameCount}}.dump() << "\n";
  out_.flush();
  // Stream errors stick, so this also reports a line that failed earlier in the run. The flush
  // comes first because a buffered write can fail only there.
  if (!out_) {
    *error = "cannot write recording '" + path_ + "'";
    return false;
  }
  return true;
}

// --- replay ----------------------------------------------------------------------

std::optional<InputReplay> InputReplay::Load(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read recording '" + path + "'";
    return std::nullopt;
  }
  InputReplay replay;
  std::string text;
  size_t lineNo = 0;
  bool ended = false, header = false;
  auto fail = [&](const std::string& what) {
    *error = "recording '" + path + "' line " + std::to_string(lineNo) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(in, text)) {
    ++lineNo;
    // A blank line is skipped only after the header; a blank first line goes on to the parser and
    // is refused.
    if (text.empty() && header) continue;
    // Without exceptions a syntax error gives a discarded value, which is not an object, so the
    // next test catches both cases.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return fail("not a JSON object");
    if (!header) {
      header = true;
      if (!j.contains("orerush_input") || j["orerush_input"] != kFormat)
        return fail("not an input recording (expected {\"orerush_input\":1,...})");
      if (!j.contains("seed") || !j["seed"].is_number_unsigned()) return fail("no seed");
      replay.seed_ = j["seed"].get<uint64_t>();
      continue;
    }
    if (ended) return fail("a line after the end");
    if (j.contains("frames") && j.size() == 1) {
      if (!j["frames"].is_number_unsigned()) return fail("'frames' is not a whole number");
      const uint64_t frames = j["frames"].get<uint64_t>();
      // The end may equal the last entry's frame: after an entry at 600, an end of 600 passes and
      // 599 fails.
      if (!replay.entries_.empty() && frames < replay.entries_.back().frame)
        return fail("the end comes before frame " + std::to_string(replay.entries_.back().frame));
      replay.frames_ = frames;
      ended = true;
      continue;
    }
    if (!j.contains("frame") || !j["frame"].is_number_unsigned()) return fail("no 'frame'");
    Entry e;
    e.frame = j["frame"].get<uint64_t>();
    // Several entries may share a frame and keep their file order. A falling frame number is
    // refused because FeedFrame stops at the first entry that lies ahead.
    if (!replay.entries_.empty() && e.frame < replay.entries_.back().frame)
      return fail("frame " + std::to_string(e.frame) + " comes after frame " +
                  std::to_string(replay.entries_.back().frame));
    if (j.size() != 2 && !(j.size() == 4 && j.contains("x") && j.contains("y")))
      return fail("expected a frame and one input call");
    if (j.contains("screen")) {
      const auto& s = j["screen"];
      if (!s.is_array() || s.size() != 2 || !s[0].is_number_unsigned() || !s[1].is_number_unsigned())
        return fail("'screen' is not [width, height]");
      e.screen = true;
      e.width = s[0].get<int>();
      e.height = s[1].get<int>();
      replay.entries_.push_back(e);
      continue;
    }
    // The index found here is also the Kind value.
    size_t kind = 0;
    while (kind < std::size(kKindNames) && !j.contains(kKindNames[kind])) ++kind;
    if (kind == std::size(kKindNames)) return fail("unknown input call");
    e.event.kind = Kind(kind);
    const auto& v = j[kKindNames[kind]];
    if (e.event.kind == Kind::KeyDown || e.event.kind == Kind::KeyUp) {
      // A value that is not a string becomes Key::None, so one test refuses it together with
      // unknown names.
      e.event.key = v.is_string() ? engine::KeyFromName(v.get<std::string>()) : engine::Key::None;
      if (e.event.key == engine::Key::None) return fail("unknown key " + v.dump());
    } else if (e.event.kind != Kind::ReleaseAll) {
      if (!v.is_number_integer()) return fail("pointer id is not a whole number");
      e.event.pointer = v.get<int>();
      if (HasPosition(e.event.kind)) {
        if (!j.contains("x") || !j.contains("y") || !j["x"].is_number() || !j["y"].is_number())
          return fail("pointer without x and y");
        e.event.position = {j["x"].get<float>(), j["y"].get<float>()};
      }
    }
    replay.entries_.push_back(e);
  }
  if (!header) {
    *error = "recording '" + path + "' is empty";
    return std::nullopt;
  }
  // A file without an end line still loads; frames() is then empty.
  return replay;
}

void InputReplay::FeedFrame(uint64_t frame, engine::Input& input, engine::UiSystem* ui, engine::Vec2 screen) {
  // The cursor stays where it stopped between calls, so an entry is fed once, and frames that were
  // skipped are caught up in order.
  for (; next_ < entries_.size() && entries_[next_].frame <= frame; ++next_) {
    const Entry& e = entries_[next_];
    if (e.screen) {
      recordedScreen_ = {float(e.width), float(e.height)};
      if (ui) ui->SetScreenSize(e.width, e.height);
      continue;
    }
    engine::InputEvent ev = e.event;
    // Until a screen entry has been passed there is nothing to scale by, and positions go through
    // unchanged. Recorded at 540x960 and played at 1080x1920, the point (270.5, 800) becomes (541,
    // 1600).
    if (!ui && recordedScreen_.x > 0 && recordedScreen_.y > 0 && screen.x > 0 && screen.y > 0)
      ev.position = ev.position * (screen / recordedScreen_);
    input.Feed(ev);
  }
}

bool LoadReplay(const std::string& path, std::optional<uint64_t>* seed, std::optional<InputReplay>* replay,
                std::string* error) {
  if (path.empty()) return true;
  *replay = InputReplay::Load(path, error);
  if (!*replay) return false;
  // A seed the caller already holds wins over the recorded one.
  if (!*seed) *seed = (*replay)->seed();
  return true;
}

}  // namespace app
