// Input: key state, pointer slots and routing (UI, then joysticks, then the game).
#include "engine/input.h"

#include <algorithm>
#include <string>
#include <iterator>

#include "engine/joystick.h"
#include "engine/ui_system.h"

namespace engine {

// --- names -----------------------------------------------------------------------

namespace {
// In Key order; letters and digits are made below.
const char* const kNamedKeys[] = {"Up", "Down", "Left", "Right", "Space", "Enter", "Escape", "Backspace", "Tab",
                                  "LeftShift", "RightShift", "LeftCtrl", "RightCtrl", "F1", "F2", "F3", "F4",
                                  "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "KeypadPlus",
                                  "KeypadMinus", "Back", "Home"};
// Ties the table's length to the enum's tail from Up to Count, so a key added there without a name
// stops the build. A swapped order would still compile.
static_assert(std::size(kNamedKeys) == size_t(Key::Count) - size_t(Key::Up));

struct KeyNames {
  std::string names[size_t(Key::Count)];
  KeyNames() {
    for (int i = 0; i < 26; ++i) names[size_t(Key::A) + i] = std::string(1, char('A' + i));
    for (int i = 0; i < 10; ++i) names[size_t(Key::Num0) + i] = "Num" + std::to_string(i);
    for (size_t i = 0; i < std::size(kNamedKeys); ++i) names[size_t(Key::Up) + i] = kNamedKeys[i];
  }
};
// Built on the first call and kept afterwards, so the pointers KeyName hands out stay usable
// without a copy.
const KeyNames& Names() {
  static const KeyNames names;
  return names;
}
}  // namespace

const char* KeyName(Key k) {
  return size_t(k) < size_t(Key::Count) ? Names().names[size_t(k)].c_str() : "";
}

// A linear, case-sensitive search: "Num7" is found, "num7" gives None. The empty check keeps an
// entry without a name from matching "".
Key KeyFromName(std::string_view name) {
  for (size_t i = 1; i < size_t(Key::Count); ++i)
    if (!name.empty() && Names().names[i] == name) return static_cast<Key>(i);
  return Key::None;
}

// --- keys ------------------------------------------------------------------------

void Input::KeyDown(Key k) {
  // Runs ahead of the filter below, so repeats and ignored keys are passed on as well.
  Heard({InputEvent::Kind::KeyDown, k});
  size_t i = Index(k);
  // A repeated press while the key is held must not raise a second down_ edge.
  if (i == 0 || held_[i]) return;
  held_[i] = true;
  down_[i] = true;
}

void Input::KeyUp(Key k) {
  Heard({InputEvent::Kind::KeyUp, k});
  size_t i = Index(k);
  // A release without a press leaves no edge. down_ is not touched, so a tap within one step shows
  // both edges until LateStep.
  if (i == 0 || !held_[i]) return;
  held_[i] = false;
  up_[i] = true;
}

void Input::ReleaseAll() {
  Heard({InputEvent::Kind::ReleaseAll});
  // The calls below reach Heard again; the raised count marks them as parts of the ReleaseAll
  // already passed on.
  ++nested_;
  for (size_t i = 1; i < kCount; ++i) KeyUp(static_cast<Key>(i));
  for (auto& p : pointers_)
    if (p.id >= 0) PointerCancel(p.id);
  --nested_;
}

// Goes through the same entry points as direct calls, so a fed event also reaches Heard and gets
// the same filtering and routing.
void Input::Feed(const InputEvent& e) {
  using Kind = InputEvent::Kind;
  switch (e.kind) {
    case Kind::KeyDown: KeyDown(e.key); break;
    case Kind::KeyUp: KeyUp(e.key); break;
    case Kind::PointerDown: PointerDown(e.pointer, e.position); break;
    case Kind::PointerMove: PointerMove(e.pointer, e.position); break;
    case Kind::PointerUp: PointerUp(e.pointer, e.position); break;
    case Kind::PointerCancel: PointerCancel(e.pointer); break;
    case Kind::ReleaseAll: ReleaseAll(); break;
  }
}

Vec2 Input::KeyboardVector() const {
  // Two keys for one direction count once and opposite directions cancel. D with W gives (1, 1),
  // scaled to about (0.71, 0.71), so diagonals are no faster; a zero vector is never divided.
  auto on = [&](Key a, Key b) { return GetKey(a) || GetKey(b) ? 1.f : 0.f; };
  Vec2 v{on(Key::D, Key::Right) - on(Key::A, Key::Left), on(Key::W, Key::Up) - on(Key::S, Key::Down)};
  float len = glm::length(v);
  return len > 1 ? v / len : v;
}

// Drops the edges but keeps held_. Code that reads edges has to run before this in the step.
void Input::LateStep() {
  std::fill(std::begin(down_), std::end(down_), false);
  std::fill(std::begin(up_), std::end(up_), false);
}

// --- pointers --------------------------------------------------------------------

PointerState* Input::Slot(int id) {
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

const PointerState* Input::FindPointer(int id) const {
  // Free slots carry id -1, so a negative id would otherwise return one of them.
  if (id < 0) return nullptr;
  for (auto& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

void Input::PointerDown(int id, Vec2 p) {
  Heard({InputEvent::Kind::PointerDown, Key::None, id, p});
  Route(PointerPhase::Down, id, p);
}
void Input::PointerMove(int id, Vec2 p) {
  Heard({InputEvent::Kind::PointerMove, Key::None, id, p});
  Route(PointerPhase::Move, id, p);
}
void Input::PointerUp(int id, Vec2 p) {
  Heard({InputEvent::Kind::PointerUp, Key::None, id, p});
  Route(PointerPhase::Up, id, p);
}

void Input::PointerCancel(int id) {
  Heard({InputEvent::Kind::PointerCancel, Key::None, id});
  // A cancel has no position of its own, so the last known one is used; an unknown id ends here.
  if (const PointerState* s = FindPointer(id)) Route(PointerPhase::Cancel, id, s->position);
}

// Down picks the owner of a pointer, and later phases go to that owner alone, wherever the pointer
// moves.
void Input::Route(PointerPhase phase, int id, Vec2 p) {
  if (id < 0) return;
  UiSystem* ui = world_.GetSystem<UiSystem>();
  PointerState* s = Slot(id);
  if (phase == PointerPhase::Down) {
    // The old owner hears a cancel first, which also frees the slot for the new press.
    if (s) Route(PointerPhase::Cancel, id, s->position);  // lost release
    s = Slot(-1);
    if (!s) return;  // more fingers than slots: ignored
    *s = {id, PointerOwner::Game, p, p};
    if (ui && ui->HandlePointer({id, phase, p})) {
      s->owner = PointerOwner::Ui;
      return;
    }
    // The stick enabled last (drawn on top, usually) gets the first chance.
    for (size_t i = joysticks_.size(); i-- > 0;) {
      Joystick* j = joysticks_[i].Get();
      if (j && j->isActiveAndEnabled() && j->OnPress(id, p)) {
        s->owner = PointerOwner::Joystick;
        return;
      }
    }
    // Nobody took the press: the slot keeps the Game owner set above and can be read through
    // FindPointer.
    return;
  }
  if (!s) return;
  s->position = p;
  // Copied because the next line may wipe the slot. Freeing it before the handlers run means they
  // no longer find this pointer.
  const PointerOwner owner = s->owner;
  if (phase != PointerPhase::Move) *s = PointerState{};
  if (owner == PointerOwner::Ui && ui) {
    ui->HandlePointer({id, phase, p});
  } else if (owner == PointerOwner::Joystick) {
    // The slot does not record which stick took the press, so all are told and each compares the
    // id with its own.
    for (size_t i = 0; i < joysticks_.size(); ++i) {
      Joystick* j = joysticks_[i].Get();
      if (!j) continue;
      if (phase == PointerPhase::Move)
        j->OnMove(id, p);
      else
        j->OnRelease(id);
    }
  }
}

// --- joysticks -------------------------------------------------------------------

void Input::AddJoystick(Joystick& j) {
  // Adding a stick again moves it to the end, where Route asks first, instead of listing it twice.
  RemoveJoystick(j);
  joysticks_.push_back(WeakRef<Joystick>(j));
}

void Input::RemoveJoystick(Joystick& j) {
  // Also sweeps out references whose stick is gone.
  std::erase_if(joysticks_, [&](const WeakRef<Joystick>& w) { return !w || w.Get() == &j; });
}

}  // namespace engine
