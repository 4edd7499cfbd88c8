#pragma once
// The input state of one world: keys by key code, named buttons and axes, mouse buttons, the
// pointer (mouse or first finger), every touch contact, game controllers, and a virtual layer that
// on-screen controls and bots feed so that what they press reads exactly like the device.
//
// Events (HandleEvent, or the injection calls tests and bots use) may arrive at any time; the
// frame's state is rolled at the start of each frame (BeginFrame), so a key pressed between two
// frames reads "down" for exactly the next frame. Axis smoothing runs on unscaled time.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/input/press_state.h"
#include "engine/input/cursor.h"
#include "engine/input/input_bindings.h"
#include "engine/input/key_code.h"

union SDL_Event;
struct SDL_Window;
struct _SDL_GameController;

namespace tf {

class InputSystem;
class InputRecorder;
struct InputEvent;

/// The kind of device the player used last: tells which controls and hints to show.
enum class InputDevice { KeyboardMouse, Controller, Touch };

/// Something that feeds the virtual layer once per frame (on-screen controls). It runs inside the
/// input system's BeginFrame, after the pointer and touches are rolled and before keys, buttons and
/// axes are, so what it feeds counts in the same frame.
class InputFeeder {
 public:
  virtual ~InputFeeder() = default;
  virtual void FeedInput(World& world, InputSystem& input) = 0;
};

/// One pointer contact this frame: the mouse's left button or one finger.
struct PointerContact {
  int id = -1;             // -1 the mouse, otherwise the finger index (0..kMaxFingers-1)
  Vec2 position{0, 0};     // window pixels, origin bottom-left
  Vec2 delta{0, 0};        // movement since the previous frame
  bool held = false;       // touching / button held this frame
  bool pressed = false;    // went down since the previous frame
  bool released = false;   // went up since the previous frame
  bool claimed = false;    // taken by an on-screen control this frame (not for the UI or world)
};

class InputSystem final : public EngineSystem {
 public:
  static constexpr int kOrder = -1000;  // before every other system
  static constexpr int kMouseButtons = 3;
  static constexpr int kMaxFingers = 10;
  static constexpr int kControllerButtons = 32;
  static constexpr int kControllerAxes = 8;
  static constexpr size_t kMaxTypedBytes = 256;

  InputSystem();
  ~InputSystem() override;

  /// The world's input system, added on first use. Call it outside system hooks.
  static InputSystem& Of(World& world);

  int Order() const override { return kOrder; }
  void BeginFrame(World& world) override;

  // --- Feeding from SDL (windowed runs) -------------------------------------------------------

  /// Takes one SDL event: keyboard, mouse, wheel, finger, controller, window size and focus.
  void HandleEvent(const SDL_Event& event);
  /// Window size in pixels; needed to turn SDL's top-left coordinates and touch fractions around.
  void SetWindowSize(int width, int height);
  Vec2 windowSize() const { return windowSize_; }
  /// Lets go of everything held (focus loss): up edges follow on the next frame.
  void ReleaseAll();

  // --- What the game reads --------------------------------------------------------------------

  bool GetKey(Key key) const;
  bool GetKeyDown(Key key) const;
  bool GetKeyUp(Key key) const;
  /// Named buttons ("Fire1", "Fire2", "Fire3", "Jump"...); an unknown name reads false (logged once).
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  /// Named axes, smoothed for keys ("Horizontal", "Vertical", "Jump", "Mouse X", "Mouse Y",
  /// "Mouse ScrollWheel"); an unknown name reads 0 (logged once).
  float GetAxis(std::string_view name) const;
  /// The same without the key smoothing (keys give -1, 0 or 1).
  float GetAxisRaw(std::string_view name) const;
  /// Mouse buttons: 0 left (also the first finger), 1 right, 2 middle.
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  /// Pointer position in window pixels, origin bottom-left (the mouse, or the first finger).
  Vec2 mousePosition() const { return pointer_.position; }
  /// Wheel notches this frame (y positive away from the user).
  Vec2 mouseScrollDelta() const { return wheel_; }
  /// The main pointer (left button or first finger): position, delta, held/pressed/released.
  const PointerContact& pointer() const { return pointer_; }
  /// Every pointer contact this frame: each finger down, going down or up, and the mouse's left
  /// button when it is held or changed (and no finger drives it).
  std::span<const PointerContact> contacts() const { return {contacts_.data(), contactCount_}; }
  /// Marks contact `id` as taken by an on-screen control for this frame.
  void ClaimContact(int id);
  /// Number of game controllers open.
  int controllerCount() const { return static_cast<int>(controllers_.size()); }
  /// Adds the controller layouts of an SDL game-controller database file (SDL already knows the
  /// common ones; a player's own file names the rest). Returns how many it added: 0 for a missing
  /// file, -1 (logged) for one SDL cannot read. Needs SDL's controller subsystem.
  static int AddControllerMappings(const std::filesystem::path& file);
  /// Shakes the controllers with motors, at `strength` (0..1) for `seconds`, while the player plays
  /// on a controller (keyboard players feel nothing). Returns whether a controller took it.
  bool Rumble(float strength, float seconds);
  /// UTF-8 text typed since the previous frame (keyboard text and IME commits; Backspace and
  /// Return stay keys). At most kMaxTypedBytes a frame; more is dropped, whole characters only.
  std::string_view typedText() const;
  /// The device of the latest input rolled into this frame (keyboard and mouse until anything
  /// else is used). The virtual layer changes nothing: what on-screen controls and bots feed is
  /// not a device of its own. A controller stick counts only past kStickDeviceThreshold.
  InputDevice lastDevice() const { return lastDevice_; }
  static constexpr float kStickDeviceThreshold = 0.3f;

  // --- Injection without a device (tests, the autoplay bot) ----------------------------------

  void PressKey(Key key);
  void ReleaseKey(Key key);
  /// Moves the pointer to a window position (origin bottom-left); no mouse-axis motion.
  void SetPointer(Vec2 windowPosition);
  void PressPointer(int button = 0);
  void ReleasePointer(int button = 0);
  /// Relative mouse motion in pixels (x right, y up) for the "Mouse X" / "Mouse Y" axes.
  void MoveMouse(Vec2 delta);
  /// Wheel notches (positive away from the user).
  void Scroll(float notches);
  void TouchDown(int finger, Vec2 windowPosition);
  void TouchMove(int finger, Vec2 windowPosition);
  void TouchUp(int finger);
  void PressControllerButton(int sdlButton);
  void ReleaseControllerButton(int sdlButton);
  /// A controller axis in -1..1 (SDL's direction: stick y positive downwards).
  void SetControllerAxis(int sdlAxis, float value);
  /// Lets go of every controller button and centres every axis (a controller went away).
  void ReleaseControllerInputs();
  /// Text typed, as SDL_TEXTINPUT delivers it; read through typedText() from the next frame.
  void TypeText(std::string_view utf8);
  /// Forces an axis to `value` (both smoothed and raw) until cleared.
  void SetAxisOverride(std::string_view axis, float value);
  void ClearAxisOverride(std::string_view axis);

  // --- Virtual layer --------------------------------------------------------------------------

  /// Holds or lets go of a key code as if pressed on the device (stays until changed).
  void SetVirtualKey(Key key, bool held);
  /// Holds or lets go of a named button (stays until changed).
  void SetVirtualButton(std::string_view name, bool held);
  /// Inside a feeder: holds the key / button for this frame only; `tap` presses and lets go
  /// within the frame (down and up in the same frame, like a quick tap on the device).
  void FeedVirtualKey(Key key, bool tap = false);
  void FeedVirtualButton(std::string_view name, bool tap = false);
  /// Inside a feeder: an axis value for this frame; like a stick, the value farthest from 0 wins.
  void FeedVirtualAxis(std::string_view name, float value);
  /// Feeders are not owned; remove one before it goes away.
  void AddFeeder(InputFeeder* feeder);
  void RemoveFeeder(InputFeeder* feeder);

  // --- Recording -----------------------------------------------------------------------------

  /// Every input that enters from now on (events, injections, feeds) goes to `recorder` too, with
  /// the frame it counts in; null stops. Not owned.
  void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }

  // --- Bindings and cursor --------------------------------------------------------------------

  /// Replaces the binding table (axis smoothing restarts from 0).
  void SetBindings(InputBindings bindings);
  const InputBindings& bindings() const { return bindings_; }
  /// Grows with every SetBindings, so whatever names the bindings (prompts) knows to write again.
  int bindingsVersion() const { return bindingsVersion_; }
  /// The first physical key, mouse button or controller button that went down in this frame
  /// (keys first, then mouse buttons, then controller buttons; a finger is no mouse button), or
  /// None. What a rebinding capture takes.
  InputSource FirstPhysicalPress() const;
  /// The world frame whose inputs the state holds.
  int64_t rolledFrame() const { return rolledFrame_; }

  void SetCursorLock(CursorLockMode mode) { cursor_.lockMode = mode; }
  void SetCursorVisible(bool visible) { cursor_.visible = visible; }
  const CursorState& cursor() const { return cursor_; }
  /// A text field asks for typed text (SDL then starts text input: on-screen keyboards, IMEs).
  void SetTextInputWanted(bool wanted) { textInputWanted_ = wanted; }
  bool textInputWanted() const { return textInputWanted_; }
  /// Hands the cursor state and the text-input wish to SDL when they changed since the last call
  /// (windowed runs).
  void ApplyCursorTo(SDL_Window* window);

 private:
  struct AxisRuntime {
    std::string name;
    float value = 0;
    float raw = 0;
    float fed = 0;
    bool overridden = false;
    float overrideValue = 0;
  };
  struct ButtonRuntime {
    std::string name;
    PressState sticky;
    PressState fed;
    bool fedLevel = false;
    bool fedTap = false;
    CombinedButton state;
  };
  struct Finger {
    long long sdlId = -1;  // SDL finger id while in use
    bool inUse = false;    // touching, or its release not yet rolled
    Vec2 livePosition{0, 0};
    Vec2 framePosition{0, 0};
    Vec2 previousPosition{0, 0};
    PressState state;
  };
  struct AxisSum {
    float level = 0, levelRaw = 0, motion = 0;
  };
  struct Controller {
    int instanceId;
    _SDL_GameController* handle;
  };

  int AxisIndex(std::string_view name) const;
  int ButtonIndex(std::string_view name) const;
  int EnsureAxis(std::string_view name);
  int EnsureButton(std::string_view name);
  const PressState& SourceState(const InputSource& s) const;
  const CombinedButton* Button(std::string_view name) const;
  void WarnUnknown(std::string_view kind, std::string_view name) const;
  void RollDevices();
  void RollKeysAndButtons();
  void RollAxes(float dt);
  void FingerDown(int index, Vec2 position);
  void FingerMove(int index, Vec2 position);
  void FingerUp(int index);
  int FingerSlotFor(long long sdlId, bool allocate);
  Vec2 FromSdlPixels(int x, int y) const;
  void Record(const InputEvent& event) const;
  void NoteDevice(InputDevice device) { pendingDevice_ = device; }

  InputBindings bindings_;
  Vec2 windowSize_{1280, 720};

  std::array<PressState, kKeyCount> physicalKeys_{};
  std::array<bool, kKeyCount> silencedKeys_{};  // physical keys that do not read as themselves
  int bindingsVersion_ = 0;
  std::array<PressState, kKeyCount> stickyKeys_{};
  std::array<PressState, kKeyCount> fedKeys_{};
  std::array<bool, kKeyCount> fedKeyLevel_{};
  std::array<bool, kKeyCount> fedKeyTap_{};
  std::array<CombinedButton, kKeyCount> keys_{};
  std::array<CombinedButton::Accumulator, kKeyCount> keyScratch_{};

  std::array<PressState, kMouseButtons> mouse_{};
  bool mouseLeftFromTouch_ = false;  // button 0 is driven by the first finger
  Vec2 livePointer_{0, 0};
  Vec2 previousPointer_{0, 0};
  PointerContact pointer_;
  Vec2 pendingMotion_{0, 0};
  Vec2 motion_{0, 0};
  float pendingWheel_ = 0;
  Vec2 wheel_{0, 0};

  std::array<Finger, kMaxFingers> fingers_{};
  int primaryFinger_ = -1;
  int pointerId_ = -1;
  std::array<PointerContact, kMaxFingers + 1> contacts_{};
  size_t contactCount_ = 0;

  std::vector<Controller> controllers_;
  std::array<PressState, kControllerButtons> padButtons_{};
  std::array<float, kControllerAxes> padAxes_{};

  std::vector<ButtonRuntime> buttons_;
  std::vector<int> buttonBindingTarget_;  // buttons_ index per bindings_.buttons entry
  std::vector<AxisRuntime> axes_;
  std::vector<int> axisBindingTarget_;    // axes_ index per bindings_.axes entry
  std::vector<float> axisBindingValue_;   // smoothed value per key axis binding
  std::vector<CombinedButton::Accumulator> buttonScratch_;
  std::vector<AxisSum> axisScratch_;

  InputDevice lastDevice_ = InputDevice::KeyboardMouse;
  InputDevice pendingDevice_ = InputDevice::KeyboardMouse;  // the latest since the last roll

  std::vector<InputFeeder*> feeders_;
  InputRecorder* recorder_ = nullptr;
  int64_t rolledFrame_ = 0;  // the world frame of the last roll
  bool feeding_ = false;     // inside the feeders' turn of the roll
  CursorState cursor_;
  CursorState appliedCursor_;
  bool cursorApplied_ = false;
  bool textInputWanted_ = false;
  bool textInputApplied_ = false;
  bool appliedTextInput_ = false;
  // Both keep kMaxTypedBytes of capacity from the start, so typing never allocates.
  std::string pendingText_;
  std::string typedText_;
  mutable std::vector<std::string> warned_;
};

}  // namespace tf
