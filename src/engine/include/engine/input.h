// Input: keyboard state and pointer routing for one world.
//
//   Key        the keys the game reads (letters, digits, arrows, Space, Escape, F1..F12,
//              keypad plus/minus, the phone's Back and Home)
//   Input      a world system (world.AddSystem<Input>(world)); the platform feeds it
//              between frames, game code reads it during the frame
//
// Keys: GetKeyDown/GetKeyUp are true during the frame after the press/release was fed and
// are cleared at the end of that frame (LateStep). A press and release fed before the same
// frame report both.
// Pointers (mouse id 0, touches other ids, screen pixels top-left y down): each press is
// offered to the UiSystem first, then to the joysticks (the last enabled one whose zone
// holds the point), else it is the game's. The owner of the press gets its moves and its
// release. Main thread only.
// Recording: a listener (SetListener) hears every call fed in, as an InputEvent; Feed
// applies one again, so a recorded run can be fed back frame by frame.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/world.h"

namespace engine {

class Joystick;

enum class Key : uint8_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9,
  Up, Down, Left, Right,
  Space, Enter, Escape, Backspace, Tab, LeftShift, RightShift, LeftCtrl, RightCtrl,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  KeypadPlus, KeypadMinus,
  Back,  // the phone's back button (AC Back)
  Home,  // AC Home
  Count
};

enum class PointerOwner : uint8_t { None, Ui, Joystick, Game };

// The key's name in recordings ("W", "Num1", "Left", "F8"); "" for None and out of range.
const char* KeyName(Key k);
// Key::None when the name is unknown.
Key KeyFromName(std::string_view name);

// One feeding call.
struct InputEvent {
  enum class Kind : uint8_t { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, PointerCancel, ReleaseAll };
  Kind kind = Kind::KeyDown;
  Key key = Key::None;  // keys
  int pointer = 0;      // pointers: the id
  Vec2 position{0, 0};  // PointerDown/Move/Up: screen pixels
};

class InputListener {
 public:
  virtual ~InputListener() = default;
  // Before the call takes effect; a call made inside another (ReleaseAll's) is not heard.
  virtual void OnInput(const InputEvent& e) = 0;
};

struct PointerState {
  int id = -1;  // -1: free slot
  PointerOwner owner = PointerOwner::None;
  Vec2 position{0, 0};
  Vec2 pressPosition{0, 0};
};

class Input : public WorldSystem {
 public:
  static constexpr int kMaxPointers = 10;

  explicit Input(World& world) : world_(world) {}

  // --- feeding (platform layer, tests, the headless bot) ---
  void KeyDown(Key k);
  void KeyUp(Key k);
  // Releases every held key and pointer (focus loss).
  void ReleaseAll();
  void PointerDown(int id, Vec2 screenPx);
  void PointerMove(int id, Vec2 screenPx);
  void PointerUp(int id, Vec2 screenPx);
  // The system took the pointer away: no click, the owner just lets go.
  void PointerCancel(int id);
  // Applies one recorded call.
  void Feed(const InputEvent& e);
  // Hears every call fed in from now on (nullptr: none). Must outlive its use.
  void SetListener(InputListener* listener) { listener_ = listener; }

  // --- reading (during the frame) ---
  bool GetKey(Key k) const { return held_[Index(k)]; }
  bool GetKeyDown(Key k) const { return down_[Index(k)]; }
  bool GetKeyUp(Key k) const { return up_[Index(k)]; }
  // WASD and arrows as a direction: x right, y up; length at most 1.
  Vec2 KeyboardVector() const;
  // Pointers held now (free slots have id -1).
  const PointerState* pointers() const { return pointers_; }
  const PointerState* FindPointer(int id) const;

  // --- joysticks (called by Joystick) ---
  void AddJoystick(Joystick& j);
  void RemoveJoystick(Joystick& j);

  void LateStep() override;

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k) < kCount ? static_cast<size_t>(k) : 0; }
  static constexpr size_t kCount = static_cast<size_t>(Key::Count);
  PointerState* Slot(int id);
  void Route(PointerPhase phase, int id, Vec2 screenPx);

  void Heard(const InputEvent& e) {
    if (listener_ && nested_ == 0) listener_->OnInput(e);
  }

  World& world_;
  InputListener* listener_ = nullptr;
  int nested_ = 0;  // inside ReleaseAll: its own key and pointer calls are not heard
  bool held_[kCount] = {};
  bool down_[kCount] = {};
  bool up_[kCount] = {};
  PointerState pointers_[kMaxPointers];
  std::vector<WeakRef<Joystick>> joysticks_;
};

}  // namespace engine
