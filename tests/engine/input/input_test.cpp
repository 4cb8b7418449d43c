// Input: key edges and the keyboard vector; pointer routing (UI first, then the joystick,
// else the game); the floating joystick's vector, visuals and enable/disable.
#include <gtest/gtest.h>

#include <vector>

#include "engine/input.h"
#include "engine/joystick.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {
namespace {

// Reads the key from inside Update, as a component would during a frame, and keeps the three
// answers so the test can check them after Step returns. `in` must be set before the first Step,
// because Update uses it without a null check.
struct KeyProbe : Component {
  Input* in = nullptr;
  bool down = false, up = false, held = false;
  void Update() override {
    down = in->GetKeyDown(Key::Space);
    up = in->GetKeyUp(Key::Space);
    held = in->GetKey(Key::Space);
  }
};

class InputTest : public ::testing::Test {
 protected:
  // Declared first because both systems are built from a reference to it, and C++ builds members
  // in declaration order. A derived fixture can therefore use all three in its own member
  // initialisers.
  World world;
  UiSystem& ui = world.AddSystem<UiSystem>(world);
  Input& input = world.AddSystem<Input>(world);
};

TEST_F(InputTest, KeyEdgesLastOneFrame) {
  auto& probe = world.CreateObject("probe").AddComponent<KeyProbe>();
  probe.in = &input;
  input.KeyDown(Key::Space);
  input.KeyDown(Key::Space);  // a second press while held is not a new edge
  world.Step(1 / 60.f);
  EXPECT_TRUE(probe.down);
  EXPECT_TRUE(probe.held);
  // No key call comes in between, so the down edge is gone while the held state stays.
  world.Step(1 / 60.f);
  EXPECT_FALSE(probe.down);
  EXPECT_TRUE(probe.held);
  input.KeyUp(Key::Space);
  world.Step(1 / 60.f);
  EXPECT_TRUE(probe.up);
  EXPECT_FALSE(probe.held);
  // A tap shorter than a frame still shows both edges.
  input.KeyDown(Key::Space);
  // Both calls come before the Step, so Update sees down and up together while the key no longer
  // counts as held. Edges have to be kept apart from the held state: comparing one frame's state
  // with the last would show nothing here.
  input.KeyUp(Key::Space);
  world.Step(1 / 60.f);
  EXPECT_TRUE(probe.down);
  EXPECT_TRUE(probe.up);
  EXPECT_FALSE(probe.held);

  input.KeyDown(Key::F3);
  input.ReleaseAll();
  // Read without a Step: ReleaseAll gives a held key its up edge at once.
  EXPECT_TRUE(input.GetKeyUp(Key::F3));
  EXPECT_FALSE(input.GetKey(Key::F3));
}

// Keeps a copy of each event, so the tape can be fed to another Input after the calls are over.
struct Tape : InputListener {
  std::vector<InputEvent> heard;
  void OnInput(const InputEvent& e) override { heard.push_back(e); }
};

TEST_F(InputTest, AListenerHearsEachCallOnceAndFeedingThemBackGivesTheSameState) {
  Tape tape;
  input.SetListener(&tape);
  input.KeyDown(Key::W);
  input.KeyDown(Key::F8);
  input.PointerDown(3, {10.25f, 20.5f});
  input.ReleaseAll();  // heard once, not as the key and pointer calls it makes
  input.KeyDown(Key::Left);
  input.PointerDown(4, {1, 2});
  input.PointerMove(4, {5, 6});
  // The tape is a local, while the fixture's input outlives the test body, so the listener is
  // detached before the tape goes away.
  input.SetListener(nullptr);
  input.KeyUp(Key::Left);  // not heard
  using Kind = InputEvent::Kind;
  const Kind kinds[] = {Kind::KeyDown, Kind::KeyDown, Kind::PointerDown, Kind::ReleaseAll,
                        Kind::KeyDown, Kind::PointerDown, Kind::PointerMove};
  ASSERT_EQ(tape.heard.size(), std::size(kinds));
  for (size_t i = 0; i < std::size(kinds); ++i) EXPECT_EQ(tape.heard[i].kind, kinds[i]) << i;
  EXPECT_EQ(tape.heard[2].position, Vec2(10.25f, 20.5f));

  // Starts with nothing pressed, so its state comes from the taped events alone. Left is still
  // held here although the first input has released it, because that KeyUp came after the listener
  // was removed.
  World other;
  Input& again = other.AddSystem<Input>(other);
  for (const InputEvent& e : tape.heard) again.Feed(e);
  EXPECT_TRUE(again.GetKey(Key::Left));
  EXPECT_FALSE(again.GetKey(Key::W)) << "released by ReleaseAll";
  // Pointer 3 was down before ReleaseAll, so replaying that one event has to drop pointers as well
  // as keys.
  EXPECT_EQ(again.FindPointer(3), nullptr);
  ASSERT_NE(again.FindPointer(4), nullptr);
  EXPECT_EQ(again.FindPointer(4)->position, Vec2(5, 6));
}

TEST(InputKeyNames, EveryKeyHasItsOwnNameAndReadsBack) {
  const std::pair<Key, const char*> some[] = {{Key::A, "A"},       {Key::Z, "Z"},   {Key::Num0, "Num0"},
                                              {Key::Num9, "Num9"}, {Key::Up, "Up"}, {Key::F12, "F12"},
                                              {Key::Home, "Home"}};
  for (auto [k, name] : some) EXPECT_STREQ(KeyName(k), name);
  // The round trip also shows that names are distinct: if two keys shared one, KeyFromName could
  // return only one of them and the other would fail.
  for (size_t i = 1; i < size_t(Key::Count); ++i) EXPECT_EQ(KeyFromName(KeyName(Key(i))), Key(i)) << i;
  EXPECT_EQ(KeyFromName("Jump"), Key::None);
  EXPECT_EQ(KeyFromName(""), Key::None);
}

TEST_F(InputTest, KeyboardVectorCombinesWasdAndArrows) {
  struct Case {
    std::vector<Key> keys;
    Vec2 v;
  } cases[] = {
      {{}, {0, 0}},
      {{Key::W}, {0, 1}},
      {{Key::Down}, {0, -1}},
      {{Key::W, Key::D}, {0.70710678f, 0.70710678f}},
      {{Key::A, Key::Right}, {0, 0}},
      {{Key::Left, Key::A, Key::S}, {-0.70710678f, -0.70710678f}},
  };
  for (const Case& c : cases) {
    input.ReleaseAll();
    for (Key k : c.keys) input.KeyDown(k);
    // Keys for the same side count once, and the sum is scaled to length 1. Left + A + S gives
    // (-1, -1), hence (-0.707, -0.707); counting left twice would give (-2, -1), hence (-0.894,
    // -0.447).
    Vec2 v = input.KeyboardVector();
    EXPECT_NEAR(v.x, c.v.x, 1e-5f);
    EXPECT_NEAR(v.y, c.v.y, 1e-5f);
  }
}

// Lower half of the screen is the stick's zone; a button sits inside it.
class JoystickTest : public InputTest {
 protected:
  // These members build the scene in declaration order: each parent comes before its child, and
  // the base and knob come before AddStick links them. Moving a line above something it uses would
  // read an unbound reference.
  GameObject& canvasObj = world.CreateObject("Canvas");
  Canvas& canvas = canvasObj.AddComponent<Canvas>();
  RectTransform& zoneRt = Make("zone", canvasObj, {0, 0}, {1, 0.5f}, {0, 0});
  Image& zoneImage = zoneRt.gameObject().AddComponent<Image>();  // a visible zone
  RectTransform& baseRt = Make("base", zoneRt.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 200});
  RectTransform& knobRt = Make("knob", baseRt.gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {80, 80});
  Joystick& stick = AddStick();
  RectTransform& buttonRt = Make("button", canvasObj, {0.5f, 0}, {0.5f, 0}, {100, 100});
  Button& button = AddButton();
  int clicks = 0;
  Subscription sub = button.onClick.Subscribe([this] { ++clicks; });

  RectTransform& Make(const char* name, GameObject& parent, Vec2 aMin, Vec2 aMax, Vec2 size) {
    auto& rt = world.CreateObject(name, &parent.transform()).AddComponent<RectTransform>();
    rt.anchorMin = aMin;
    rt.anchorMax = aMax;
    rt.sizeDelta = size;
    return rt;
  }
  Joystick& AddStick() {
    baseRt.gameObject().AddComponent<Image>();
    knobRt.gameObject().AddComponent<Image>();
    auto& j = zoneRt.gameObject().AddComponent<Joystick>();
    j.base = WeakRef<RectTransform>(baseRt);
    j.knob = WeakRef<RectTransform>(knobRt);
    return j;
  }
  Button& AddButton() {
    // With anchor and pivot both at the bottom centre, the offset of 250 is the height of the
    // button's lower edge. On a 750 x 1334 screen that gives 1334 - 350 = 984 to 1334 - 250 = 1084
    // down.
    buttonRt.pivot = {0.5f, 0};
    buttonRt.anchoredPosition = {0, 250};  // screen 325..425 x 984..1084
    buttonRt.gameObject().AddComponent<Image>();
    return buttonRt.gameObject().AddComponent<Button>();
  }
  // Runs once the members are built, so the stick's base and knob are linked before its first
  // frame.
  void SetUp() override { world.Step(1 / 60.f); }  // Start: parts hidden, zone not a UI target

  // Inside the zone, as 1100 is below the middle of the screen (667 of 1334), and clear of the
  // button, which starts at x = 325.
  const Vec2 press{200, 1100};
  void ExpectDir(Vec2 want) {
    Vec2 d = stick.direction();
    EXPECT_NEAR(d.x, want.x, 1e-4f);
    EXPECT_NEAR(d.y, want.y, 1e-4f);
  }
};

TEST_F(JoystickTest, DirectionHasDeadZoneClampAndReleasesToZero) {
  EXPECT_FALSE(baseRt.gameObject().activeSelf());
  input.PointerDown(3, press);
  ASSERT_TRUE(stick.isHeld());
  EXPECT_EQ(input.FindPointer(3)->owner, PointerOwner::Joystick);
  EXPECT_TRUE(baseRt.gameObject().activeInHierarchy());
  Vec2 basePos = canvas.CanvasToScreen(baseRt.CanvasPosition());
  EXPECT_NEAR(basePos.x, press.x, 1e-3f);
  EXPECT_NEAR(basePos.y, press.y, 1e-3f);

  struct Case {
    Vec2 delta;  // screen pixels from the press (y down); radius is 100
    Vec2 dir;
  } cases[] = {
      {{5, 0}, {0, 0}},        // inside the dead zone
      {{30, 0}, {0.3f, 0}},
      {{0, -50}, {0, 0.5f}},   // screen up is +y
      {{0, -300}, {0, 1}},     // clamped
      {{-300, 300}, {-0.70710678f, -0.70710678f}},
  };
  // Offsets count from the press, not from the last move, so the cases do not build on each other.
  // 30 px of 100 gives exactly 0.3: the dead zone is a plain cut-off and is not subtracted from
  // longer offsets.
  for (const Case& c : cases) {
    input.PointerMove(3, press + c.delta);
    ExpectDir(c.dir);
    EXPECT_LE(glm::length(stick.direction()), 1 + 1e-5f);
  }
  // The finger is still at (-300, 300), about 424 px out. The knob keeps that direction at 100 px,
  // so it sits 100 * 0.7071 = 70.7 px to the left.
  Vec2 knobPos = canvas.CanvasToScreen(knobRt.CanvasPosition());
  EXPECT_NEAR(knobPos.x, press.x - 70.710678f, 1e-2f);  // the knob stops at the radius

  input.PointerUp(3, press + Vec2(-300, 300));
  EXPECT_FALSE(stick.isHeld());
  ExpectDir({0, 0});
  EXPECT_FALSE(baseRt.gameObject().activeSelf());
}

TEST_F(JoystickTest, UiTakesPressesFirstAndOtherPressesGoToTheGame) {
  EXPECT_FALSE(zoneImage.raycastTarget);  // the stick's own graphics never block it
  input.PointerDown(0, {375, 1030});      // on the button, inside the zone
  EXPECT_EQ(input.FindPointer(0)->owner, PointerOwner::Ui);
  EXPECT_FALSE(stick.isHeld());
  input.PointerMove(0, {380, 1030});
  input.PointerUp(0, {380, 1030});
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(stick.isHeld());

  input.PointerDown(1, {200, 300});  // top half: nobody's
  EXPECT_EQ(input.FindPointer(1)->owner, PointerOwner::Game);
  input.PointerDown(2, press);
  input.PointerDown(4, press + Vec2(50, 0));  // a second finger cannot steal the stick
  EXPECT_EQ(input.FindPointer(4)->owner, PointerOwner::Game);
  // Pointer 2 holds the stick and has not moved, so the direction must stay zero; following
  // pointer 4 would read 0.9.
  input.PointerMove(4, press + Vec2(90, 0));
  ExpectDir({0, 0});
  input.PointerUp(1, {0, 0});
  EXPECT_EQ(input.FindPointer(1), nullptr);
}

TEST_F(JoystickTest, KeysDriveTheVectorWhenNoPointerHoldsIt) {
  input.KeyDown(Key::D);
  input.KeyDown(Key::Up);
  ExpectDir({0.70710678f, 0.70710678f});
  input.PointerDown(0, press);  // the pointer wins while it holds the stick
  // D and Up are still down, but the pointer replaces the keys even while its own offset is zero;
  // the two are not added.
  ExpectDir({0, 0});
  input.PointerUp(0, press);
  ExpectDir({0.70710678f, 0.70710678f});
  stick.keyboard = false;
  ExpectDir({0, 0});
}

TEST_F(JoystickTest, DisableLetsGoAndReadsZeroUntilEnabled) {
  input.PointerDown(0, press);
  input.PointerMove(0, press + Vec2(60, 0));
  input.KeyDown(Key::W);
  stick.Disable();
  EXPECT_FALSE(stick.isHeld());
  ExpectDir({0, 0});
  // Pointer 0 is still down, yet its moves no longer steer. W is down too, so a zero here shows
  // that the keys are cut off as well.
  input.PointerMove(0, press + Vec2(90, 0));
  ExpectDir({0, 0});
  input.PointerUp(0, press);
  input.PointerDown(1, press);  // disabled: the press is the game's
  EXPECT_EQ(input.FindPointer(1)->owner, PointerOwner::Game);
  input.PointerUp(1, press);
  stick.Enable();
  // W was never released, so it counts again as soon as the stick is enabled, without a new press.
  ExpectDir({0, 1});  // keys again
  input.PointerDown(2, press);
  EXPECT_TRUE(stick.isHeld());
}

}  // namespace
}  // namespace engine
