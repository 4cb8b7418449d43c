// SDL events -> Input: mouse as pointer 0, fingers as pointers 1.., keys by scancode.
#include <SDL.h>

#include "engine/platform_services.h"

namespace engine {
namespace {

// SDL finger ids are arbitrary 64-bit values; the game sees small ids 1..kFingers.
constexpr int kFingers = Input::kMaxPointers - 1;
// Slot table shared by FingerSlot and FeedSdlEvent. An entry of gFingers means something only
// while the same index of gFingerUsed is true, so freeing a slot just clears the flag.
SDL_FingerID gFingers[kFingers];
bool gFingerUsed[kFingers];

// Looks for a live slot holding f first, so a repeated down for the same finger gets its old slot
// back. Otherwise, with create set, it takes the lowest free slot: if slots 0 and 2 are used, the
// new finger gets 1. It returns -1 when the finger is unknown and create is false, or when the
// table is full.
int FingerSlot(SDL_FingerID f, bool create) {
  for (int i = 0; i < kFingers; ++i)
    if (gFingerUsed[i] && gFingers[i] == f) return i;
  if (!create) return -1;
  for (int i = 0; i < kFingers; ++i)
    if (!gFingerUsed[i]) {
      gFingerUsed[i] = true;
      gFingers[i] = f;
      return i;
    }
  return -1;
}

// Physical positions (scancodes), so WASD stays WASD on every keyboard layout.
Key MapKey(SDL_Scancode sc) {
  // The range cases rely on both enums running consecutively: SDL_SCANCODE_D is 3 past
  // SDL_SCANCODE_A, so it becomes Key::A + 3. Inserting an enumerator inside a Key range would
  // shift the keys after it.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return Key(int(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return Key(int(Key::Num1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return Key(int(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    // SDL places 0 after 9, outside the 1..9 range above, so it needs its own case.
    case SDL_SCANCODE_0: return Key::Num0;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
    case SDL_SCANCODE_KP_PLUS: return Key::KeypadPlus;
    case SDL_SCANCODE_KP_MINUS: return Key::KeypadMinus;
    case SDL_SCANCODE_AC_BACK: return Key::Back;
    case SDL_SCANCODE_AC_HOME: return Key::Home;
    default: return Key::None;
  }
}

}  // namespace

// Returns true for the event kinds handled here even when the particular event is dropped, and
// false for other types and for window events apart from focus loss.
bool FeedSdlEvent(const void* sdlEvent, Input& input, const SdlInputMetrics& m) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL can synthesise mouse events from touches; skipping them keeps one finger from also
      // acting as pointer 0.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      // Mouse positions arrive in window units. With a drawableScale of 2, a click at x = 100 is
      // reported at 200.
      Vec2 p{e.button.x * m.drawableScale, e.button.y * m.drawableScale};
      if (e.type == SDL_MOUSEBUTTONDOWN)
        input.PointerDown(0, p);
      else
        input.PointerUp(0, p);
      return true;
    }
    case SDL_MOUSEMOTION:
      // Motion is passed on only while the left button is held, so pointer 0 does not hover.
      if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
        input.PointerMove(0, {e.motion.x * m.drawableScale, e.motion.y * m.drawableScale});
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The reverse filter: touches that SDL made from the mouse already came through the mouse
      // cases.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      // Only a finger-down may claim a slot. Moves and ups of a finger that found the table full,
      // or whose slot was dropped on focus loss, give -1 and are ignored.
      const int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (slot < 0) return true;
      // Finger coordinates are normalised to 0..1, so x = 0.5 on a 1920-pixel drawable becomes
      // 960.
      Vec2 p{e.tfinger.x * float(m.drawableWidth), e.tfinger.y * float(m.drawableHeight)};
      const int id = slot + 1;
      if (e.type == SDL_FINGERDOWN) {
        input.PointerDown(id, p);
      } else if (e.type == SDL_FINGERMOTION) {
        input.PointerMove(id, p);
      } else {
        input.PointerUp(id, p);
        // Freed only after PointerUp, which still needs the id; the next finger down may then
        // reuse it.
        gFingerUsed[slot] = false;
      }
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) return true;
      Key k = MapKey(e.key.keysym.scancode);
      if (k == Key::None) return true;
      if (e.type == SDL_KEYDOWN)
        input.KeyDown(k);
      else
        input.KeyUp(k);
      return true;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Ups that happen while unfocused may not arrive, so held input is released and the finger
        // slots are emptied together.
        input.ReleaseAll();
        for (bool& used : gFingerUsed) used = false;
      }
      return e.window.event == SDL_WINDOWEVENT_FOCUS_LOST;
    default:
      return false;
  }
}

}  // namespace engine
