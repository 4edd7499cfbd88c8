/*
 * Injects key, mouse, finger and controller input into an InputSystem, steps a frame and checks
 * which game key, named button or axis it drives. The first group of tests expects the default
 * bindings and also checks the action table, the input names and the prompt texts built from them.
 * The second group writes "Bind." entries into a SettingsStore in a temporary directory and then
 * starts a new world that has the store as a service. Bindings are read when input starts, so
 * those entries must be written before StartInput.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/input/input_settings.h"
#include "engine/platform/settings_store.h"
#include "tests/engine/input/input_fixture.h"
#include "tests/support/temp_dir.h"

namespace tf {
namespace {

// Attaches no settings store of its own, unlike Rebinding further down, so these tests expect the
// default bindings.
class DesktopBindings : public test::InputFixture {};

// What the player does on the device, and the game key or named button it must press.
struct DeviceCase {
  const char* what;
  // A std::function lets one table mix pointer, key and controller calls. The system is passed in
  // rather than captured because the test builds a new one for each row.
  std::function<void(InputSystem&)> press;
  Key key;             // Key::None when a button is expected
  const char* button;  // nullptr when a key is expected
};

// A row sets either a key or a button: the Fire2 rows carry Key::None, the others a null button.
// The test branches on the button pointer, so a row that filled in both would have its key
// ignored.
const DeviceCase kDeviceCases[] = {
    {"left mouse button bites", [](InputSystem& in) { in.PressPointer(0); }, Key::A, nullptr},
    {"right mouse button casts", [](InputSystem& in) { in.PressPointer(1); }, Key::None, "Fire2"},
    {"Space rises", [](InputSystem& in) { in.PressKey(Key::Space); }, Key::U, nullptr},
    {"C dives", [](InputSystem& in) { in.PressKey(Key::C); }, Key::I, nullptr},
    {"Shift toggles run mode", [](InputSystem& in) { in.PressKey(Key::LeftShift); }, Key::R, nullptr},
    {"P aims", [](InputSystem& in) { in.PressKey(Key::P); }, Key::P, nullptr},
    {"M opens the map", [](InputSystem& in) { in.PressKey(Key::M); }, Key::M, nullptr},
    {"E eats", [](InputSystem& in) { in.PressKey(Key::E); }, Key::E, nullptr},
    {"3 picks skill slot 3", [](InputSystem& in) { in.PressKey(Key::Alpha3); }, Key::Alpha3, nullptr},
    {"Escape goes back", [](InputSystem& in) { in.PressKey(Key::Escape); }, Key::Escape, nullptr},
    {"pad X bites", [](InputSystem& in) { in.PressControllerButton(SDL_CONTROLLER_BUTTON_X); }, Key::A, nullptr},
    {"pad B casts", [](InputSystem& in) { in.PressControllerButton(SDL_CONTROLLER_BUTTON_B); }, Key::None, "Fire2"},
    {"pad RB rises", [](InputSystem& in) { in.PressControllerButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER); }, Key::U,
     nullptr},
    {"pad LB dives", [](InputSystem& in) { in.PressControllerButton(SDL_CONTROLLER_BUTTON_LEFTSHOULDER); }, Key::I,
     nullptr},
    {"pad stick click toggles run", [](InputSystem& in) { in.PressControllerButton(SDL_CONTROLLER_BUTTON_LEFTSTICK); },
     Key::R, nullptr},
};

TEST_F(DesktopBindings, EachDeviceInputPressesItsGameKey) {
  for (const DeviceCase& c : kDeviceCases) {
    // Rows do not release what they press, so each gets a new world. Otherwise the left mouse
    // button from the first row would still hold A when "pad X bites" runs, and a key that is
    // already held gives no second down edge.
    world_ = std::make_unique<World>(kSeed);
    c.press(input());
    Step();
    if (c.button) {
      EXPECT_TRUE(input().GetButtonDown(c.button)) << c.what;
    } else {
      EXPECT_TRUE(input().GetKeyDown(c.key)) << c.what;
    }
  }
}

TEST_F(DesktopBindings, OnlyWsAndTheArrowsSteer) {
  input().PressKey(Key::A);  // the attack key, not a steering key
  input().PressKey(Key::D);
  Step(20);
  EXPECT_EQ(input().GetAxisRaw("Horizontal"), 0.0f);
  input().PressKey(Key::LeftArrow);
  input().PressKey(Key::W);
  Step();
  // A and D have been held since the first step, so this also shows that the arrow works while
  // they are down.
  EXPECT_EQ(input().GetAxisRaw("Horizontal"), -1.0f);
  EXPECT_EQ(input().GetAxisRaw("Vertical"), 1.0f);
  // W goes up before the same frame in which DownArrow goes down, so Vertical swings from 1 to -1
  // without a neutral frame between them.
  input().ReleaseKey(Key::W);
  input().PressKey(Key::DownArrow);
  Step();
  EXPECT_EQ(input().GetAxisRaw("Vertical"), -1.0f);
}

TEST_F(DesktopBindings, RisingWithSpaceIsNoJump) {
  input().PressKey(Key::Space);
  Step();
  EXPECT_EQ(input().GetAxis("Jump"), 0.0f);
  EXPECT_FALSE(input().GetButton("Jump"));
  // Shows that the press did arrive: without this check, the two idle Jump reads would also pass
  // if Space had been dropped.
  EXPECT_TRUE(input().GetKey(Key::U));
}

// Claims the mouse contact the way an on-screen control does.
struct ClaimMouse : InputFeeder {
  // The mouse contact has the id -1. A claim lasts one frame, so a control has to repeat it on
  // each feed for as long as it covers the pointer.
  void FeedInput(World&, InputSystem& in) override { in.ClaimContact(-1); }
};

// Button 0 can be held without the attack following. That happens when a finger drives the button,
// or when a control has claimed the mouse contact.
TEST_F(DesktopBindings, FingersAndClaimedClicksNeverBite) {
  input().TouchDown(0, {100, 100});  // a finger drives mouse button 0 on touch screens
  Step();
  EXPECT_TRUE(input().GetMouseButton(0));
  EXPECT_FALSE(input().GetKey(Key::A));
  input().TouchUp(0);
  Step();
  // A never went down for the finger, so lifting the finger must not produce an up edge either.
  EXPECT_FALSE(input().GetKeyUp(Key::A));

  // The input system is handed a pointer to this local, so it is removed again before the test
  // ends.
  ClaimMouse claim;
  input().AddFeeder(&claim);
  input().PressPointer(0);
  Step();
  EXPECT_FALSE(input().GetKey(Key::A));
  // With the feeder gone nobody renews the claim. The button is still down, so the next frame
  // starts the bite without a new click.
  input().RemoveFeeder(&claim);
  Step();
  EXPECT_TRUE(input().GetKey(Key::A));  // the same click, no longer over a control
}

TEST_F(DesktopBindings, EveryActionHasItsOwnSettingsKeyAndAValidDefault) {
  // Holds the settings keys of both slots, so a controller key that repeats a keyboard key fails
  // just like a repeat within one slot. insert() reports a duplicate through a false second.
  std::set<std::string> keys;
  for (const DesktopAction& a : DesktopActions()) {
    EXPECT_TRUE(keys.insert(std::string(a.settingsKey)).second) << a.settingsKey;
    const InputSource source = InputSourceFromName(a.defaultInput);
    EXPECT_NE(source.kind, InputSource::Kind::None) << a.settingsKey;
    // Reading the default is not enough: its name must come back letter for letter, so the table
    // has to use the canonical spelling.
    EXPECT_EQ(InputSourceName(source), a.defaultInput) << a.settingsKey;
  }
  for (const DesktopAction& a : DesktopActions()) {
    // An empty controller key means that the action has no controller slot. Only the axis actions
    // may lack one, and there is then no default to parse, hence the continue.
    if (a.padSettingsKey.empty()) {
      EXPECT_TRUE(a.target == ActionTarget::AxisNegative || a.target == ActionTarget::AxisPositive)
          << a.settingsKey << ": only the stick's actions have no controller slot";
      continue;
    }
    EXPECT_TRUE(keys.insert(std::string(a.padSettingsKey)).second) << a.padSettingsKey;
    const InputSource pad = InputSourceFromName(a.padDefault);
    // Checks the kind itself and not just that the name parses, since a keyboard name such as "F"
    // parses too but has no place in a controller slot.
    EXPECT_EQ(pad.kind, InputSource::Kind::Controller) << a.padSettingsKey;
    EXPECT_EQ(InputSourceName(pad), a.padDefault) << a.padSettingsKey;
  }
  EXPECT_EQ(InputSourceFromName("mouse1"), InputSource::OfMouse(1));
  EXPECT_EQ(InputSourceFromName("Banana").kind, InputSource::Kind::None);
}

TEST_F(DesktopBindings, ControllerButtonsGoByTheirSdlNames) {
  struct Case {
    const char* name;
    InputSource expected;
  };
  // The names are matched without regard to case, as "pad.RightShoulder" shows. An empty expected
  // source stands for names that must be refused: a bare prefix, an unknown button, or a prefix
  // without its dot.
  const Case cases[] = {
      {"Pad.a", InputSource::OfController(SDL_CONTROLLER_BUTTON_A)},
      {"pad.RightShoulder", InputSource::OfController(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)},
      {"Pad.dpdown", InputSource::OfController(SDL_CONTROLLER_BUTTON_DPAD_DOWN)},
      {"Pad.", {}},
      {"Pad.banana", {}},
      {"Pad", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InputSourceFromName(c.name), c.expected);
    // Refused names have no source to spell out. For the others the sources are compared, not the
    // strings, because the canonical name may differ in case from the one typed here.
    if (c.expected.kind != InputSource::Kind::None) {
      EXPECT_EQ(InputSourceFromName(InputSourceName(c.expected)), c.expected) << "the name reads back";
    }
  }
}

TEST_F(DesktopBindings, PromptsNameTheInputEachActionIsOn) {
  // std::less<> allows find() to take the string_view key directly, without building a std::string
  // for it.
  const std::map<std::string, std::string, std::less<>> stored = {
      {"Bind.Attack", "F"}, {"Bind.Rise", "None"}, {"Bind.Dive", "Pad.leftshoulder"}, {"Bind.RunMode", "Banana"},
      {"Bind.Eat.Pad", "Pad.leftshoulder"}};
  // Returning nullopt means that nothing is stored, and the prompt then uses the default. It is a
  // different answer from the stored text "None", which leaves the action without a key.
  const BindingLookup lookup = [&](std::string_view key) -> std::optional<std::string> {
    auto it = stored.find(key);
    return it == stored.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  struct Case {
    const char* text;
    const char* expected;
  };
  // In the second row Attack is stored as "F" and shows as F, while Skill is not stored and shows
  // its default, the right mouse button. A placeholder that names no action slot stays in the text
  // with its braces.
  const Case cases[] = {
      {"Swim with {Bind.SwimForward}.", "Swim with W."},                        // a default
      {"Bite with {Bind.Attack}, cast with {Bind.Skill}.", "Bite with F, cast with the right mouse button."},
      {"Rise with {Bind.Rise}.", "Rise with no key."},                          // unbound
      {"Dive with {Bind.Dive}.", "Dive with the left shoulder button."},        // a controller button
      {"Sprint with {Bind.RunMode}.", "Sprint with Left Shift."},               // a bad entry keeps the default
      {"Turn with {Bind.TurnLeft}.", "Turn with Left Arrow."},
      {"Bite with {Bind.Attack.Pad}.", "Bite with the X button."},            // a controller slot
      {"Eat with {Bind.Eat.Pad}.", "Eat with the left shoulder button."},     // ... the player moved
      {"{Bind.SwimForward.Pad}", "{Bind.SwimForward.Pad}"},                   // a stick: no such slot
      {"{Bind.Nope} and {x} stay", "{Bind.Nope} and {x} stay"},                 // not actions
      {"an open { brace", "an open { brace"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WithBindingNames(c.text, lookup), c.expected);
  }
}

// Runs input against a real settings store. A test fills the store, calls StartInput, and only
// then sends input.
class Rebinding : public test::InputFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(store.Open(dir / "settings.db")); }
  // A world whose input starts with the store as its settings service.
  void StartInput() {
    // The order matters. The world must be new, so that its input has not started yet, and it must
    // have the store before InputSystem::Of is called, because later changes to the store are not
    // picked up.
    world_ = std::make_unique<World>(kSeed);
    world().SetService(&store);
    InputSystem::Of(world());
  }
  // Declared before the store because members are destroyed in reverse order: the store goes
  // first, and then the directory holding its file.
  test::TempDir dir;
  SettingsStore store;
};

TEST_F(Rebinding, StoredKeyNamesMoveActionsWhenInputStarts) {
  store.SetString("Bind.Attack", "F");
  store.SetString("Bind.Rise", "None");
  store.SetString("Bind.SwimForward", "Mouse2");
  store.SetString("Bind.Skill", "K");  // Q is the energy ball's own key
  StartInput();

  input().PressKey(Key::F);
  input().PressPointer(0);  // no longer the attack
  input().PressKey(Key::Space);
  input().PressPointer(2);
  input().PressKey(Key::K);
  Step();
  EXPECT_TRUE(input().GetKeyDown(Key::A));
  EXPECT_FALSE(input().GetKey(Key::U));
  EXPECT_EQ(input().GetAxisRaw("Vertical"), 1.0f);
  EXPECT_TRUE(input().GetButton("Fire2"));
  // F goes up while mouse button 0 stays down, so a leftover default binding on the mouse would
  // keep A held.
  input().ReleaseKey(Key::F);
  Step();
  EXPECT_FALSE(input().GetKey(Key::A));  // the left button held alone does not bite
  // "None" is a valid way to unbind an action, so it must not be reported as a bad entry.
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(Rebinding, AnActionMovesToAControllerButton) {
  // The main slot accepts a controller name as well; an action does not need its ".Pad" entry to
  // be played from a controller.
  store.SetString("Bind.Attack", "Pad.rightshoulder");
  StartInput();
  input().PressControllerButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  Step();
  EXPECT_TRUE(input().GetKeyDown(Key::A));
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

// Covers two kinds of bad entry, an unknown name and a value of the wrong type. Tab for the map is
// a good entry between them and must still take effect.
TEST_F(Rebinding, BadEntriesAreLoggedAndKeepTheDefault) {
  store.SetString("Bind.Dive", "Banana");
  store.SetInt("Bind.Eat", 5);
  store.SetString("Bind.Map", "Tab");
  StartInput();
  EXPECT_TRUE(logs.Contains("Bind.Dive", LogLevel::Warning));
  EXPECT_TRUE(logs.Contains("Bind.Eat", LogLevel::Warning));

  input().PressKey(Key::C);
  input().PressKey(Key::Tab);
  Step();
  EXPECT_TRUE(input().GetKey(Key::I));
  EXPECT_TRUE(input().GetKey(Key::M));
}

TEST_F(Rebinding, TheOldInputNoLongerDrivesAMovedActionAndTheControllerSlotMovesToo) {
  store.SetString("Bind.Eat", "F");                  // its default is its own game key, E
  store.SetString("Bind.Map", "A");                  // the bite's game key, while the bite stays on the mouse
  store.SetString("Bind.Dive", "N");                 // the dive's game key I stays free
  store.SetString("Bind.Attack.Pad", "Pad.a");
  store.SetString("Bind.Skill.Pad", "Pad.rightshoulder");  // the rise's default button: both answer to it
  StartInput();
  // One row holds an input, reads one key or button, and lets go again. Rows with held set to
  // false prove that an old input has gone dead.
  struct Case {
    const char* what;
    std::function<void(InputSystem&, bool)> hold;
    Key key;             // the game key expected to be held, or Key::None
    const char* button;  // or the named button
    bool held;
  };
  // Returns a callable that captures k by value, since the callable outlives this call and is run
  // later from the table.
  auto key = [](Key k) { return [k](InputSystem& in, bool down) { down ? in.PressKey(k) : in.ReleaseKey(k); }; };
  auto pad = [](int b) {
    return [b](InputSystem& in, bool down) { down ? in.PressControllerButton(b) : in.ReleaseControllerButton(b); };
  };
  const Case cases[] = {
      {"F eats", key(Key::F), Key::E, nullptr, true},
      {"E no longer eats", key(Key::E), Key::E, nullptr, false},
      {"A opens the map", key(Key::A), Key::M, nullptr, true},
      {"A, taken by the map, no longer bites", key(Key::A), Key::A, nullptr, false},
      {"M no longer opens the map", key(Key::M), Key::M, nullptr, false},
      {"N dives", key(Key::N), Key::I, nullptr, true},
      {"C no longer dives", key(Key::C), Key::I, nullptr, false},
      {"the left button still bites", [](InputSystem& in, bool d) { d ? in.PressPointer(0) : in.ReleasePointer(0); },
       Key::A, nullptr, true},
      {"pad A bites", pad(SDL_CONTROLLER_BUTTON_A), Key::A, nullptr, true},
      {"pad X no longer bites", pad(SDL_CONTROLLER_BUTTON_X), Key::A, nullptr, false},
      {"pad RB casts", pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), Key::None, "Fire2", true},
      {"pad RB still rises", pad(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER), Key::U, nullptr, true},
      {"pad B no longer casts", pad(SDL_CONTROLLER_BUTTON_B), Key::None, "Fire2", false},
      {"P, an action left alone, aims", key(Key::P), Key::P, nullptr, true},
  };
  for (const Case& c : cases) {
    c.hold(input(), true);
    Step();
    EXPECT_EQ(c.button ? input().GetButton(c.button) : input().GetKey(c.key), c.held) << c.what;
    // Releasing and stepping again brings the world back to rest, as all rows share it. Otherwise
    // E, held through F in the first row, would still read as held in the second, which expects it
    // to be up.
    c.hold(input(), false);
    Step();
  }
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

// Covers both directions: Back refuses a new input, while Escape and Q cannot be given to other
// actions. Each refused entry logs a warning.
TEST_F(Rebinding, FixedInputsNeitherMoveNorAreTaken) {
  store.SetString("Bind.Back", "Tab");
  store.SetString("Bind.Eat", "Escape");
  store.SetString("Bind.Rise", "Q");
  StartInput();
  EXPECT_TRUE(logs.Contains("Bind.Back", LogLevel::Warning));
  EXPECT_TRUE(logs.Contains("Bind.Eat", LogLevel::Warning));
  EXPECT_TRUE(logs.Contains("Bind.Rise", LogLevel::Warning));
  input().PressKey(Key::Tab);
  Step();
  EXPECT_FALSE(input().GetKey(Key::Escape));
  input().PressKey(Key::Escape);
  input().PressKey(Key::Q);
  Step();
  EXPECT_TRUE(input().GetKey(Key::Escape));
  // Escape and Q are both down here, so E and U staying up shows that neither Eat nor Rise got the
  // input it asked for.
  EXPECT_FALSE(input().GetKey(Key::E));
  EXPECT_FALSE(input().GetKey(Key::U));
}

TEST_F(Rebinding, ChangesAfterStartWaitForTheNextStart) {
  StartInput();
  store.SetString("Bind.Attack", "F");
  input().PressKey(Key::F);
  Step();
  EXPECT_FALSE(input().GetKey(Key::A));
  // Copied by value because the bindings object is a temporary that is gone after this statement.
  // The test relies on the attack being the first key binding in the list.
  const KeyBinding first = DesktopBindingsFromSettings(store).keys.front();
  EXPECT_EQ(first.from, InputSource::OfKey(Key::F));
  EXPECT_EQ(first.to, Key::A);
}

}  // namespace
}  // namespace tf
