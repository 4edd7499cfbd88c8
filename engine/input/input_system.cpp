/*
 * Collects device and virtual input as it arrives and turns it into one stable state per frame for
 * the game to query. The injection calls change live or pending values; BeginFrame then rolls the
 * devices, lets the feeders run, and combines physical, sticky and fed sources into keys, named
 * buttons and axes. Queries read those combined results, so they do not change halfway through a
 * frame, except for an axis override, which shows at once. Bindings are resolved to indices when
 * they are set, so the roll needs no name lookups. Accepted inputs pass through Record before they
 * take effect.
 */
#include "engine/input/input_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/axis_smoothing.h"
#include "engine/input/input_recording.h"
#include "engine/input/input_settings.h"
#include "engine/platform/settings_store.h"

namespace tf {
namespace {

// SourceState returns a reference, so the idle answer needs an object that outlives the call.
const PressState kNoSource{};

// Code 0 counts as no key. Callers use this check before indexing the per-key arrays, which hold
// kKeyCount entries.
bool KeyInRange(Key key) {
  int code = static_cast<int>(key);
  return code > 0 && code < kKeyCount;
}

// The value farthest from zero wins, as with two sticks on one axis.
void KeepLarger(float& into, float value) {
  // The comparison is strict, so on a tie the earlier value stays: 1 followed by -1 gives 1. A NaN
  // compares false and is never taken.
  if (std::fabs(value) > std::fabs(into)) into = value;
}

// This frame's feed into a virtual input: a level held for the frame, or a tap within it.
void FeedInto(PressState& s, bool level, bool tap) {
  // Both edges are set before the single Roll, so the tap reads as down and up in the same frame.
  // A level fed in the same frame takes precedence, because the hold already brings its own press.
  if (tap && !level && !s.live) {
    s.Set(true);
    s.Set(false);
  } else {
    s.Set(level);
  }
  s.Roll();
}

// Rescales what lies beyond the dead zone so the output starts at 0 at its edge instead of
// jumping. With a dead zone of 0.2, an input of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and -0.6 gives
// -0.5. A dead zone of 1 returns 0 before the division for any input within -1..1.
float ApplyDeadZone(float v, float deadZone) {
  float a = std::fabs(v);
  if (a <= deadZone) return 0;
  float scaled = std::min(1.0f, (a - deadZone) / (1.0f - deadZone));
  return v < 0 ? -scaled : scaled;
}

}  // namespace

InputSystem::InputSystem() {
  // The default table comes first, so the system works without a settings store. The names below
  // are then added if no binding made them, which keeps a query for a standard name from being
  // logged as unknown.
  SetBindings(InputBindings::Desktop());
  for (const char* name : {"Horizontal", "Vertical", "Jump", "Mouse X", "Mouse Y", "Mouse ScrollWheel"})
    EnsureAxis(name);
  for (const char* name : {"Fire1", "Fire2", "Fire3", "Jump"}) EnsureButton(name);
  pendingText_.reserve(kMaxTypedBytes);
  typedText_.reserve(kMaxTypedBytes);
}

// The handles in controllers_ belong to this object, so they are closed with it.
InputSystem::~InputSystem() {
  for (Controller& c : controllers_) SDL_GameControllerClose(c.handle);
}

InputSystem& InputSystem::Of(World& world) {
  if (InputSystem* s = world.GetSystem<InputSystem>()) return *s;
  InputSystem& input = world.AddSystem<InputSystem>();
  // Record stamps inputs with rolledFrame_ + 1 outside the feeders' turn. Starting from the
  // world's current count gives inputs that arrive before the first roll the number of the coming
  // frame, not frame 1.
  input.rolledFrame_ = world.time().frameCount();
  // The player's rebindings are read once, when the world's input starts.
  if (const SettingsStore* settings = world.Service<SettingsStore>())
    input.SetBindings(DesktopBindingsFromSettings(*settings));
  return input;
}

// --- Frame roll -------------------------------------------------------------------------------

void InputSystem::BeginFrame(World& world) {
  // Set before the feeders run, because Record stamps what they feed with this frame number.
  rolledFrame_ = world.time().frameCount();
  // Devices roll before the feeders so these see this frame's contacts and can claim them. Keys
  // and buttons roll afterwards because SourceState looks at the claim.
  RollDevices();
  // Feeds last one frame. Clearing them here, just before the feeders' turn, also drops whatever
  // was fed outside it.
  fedKeyLevel_.fill(false);
  fedKeyTap_.fill(false);
  for (ButtonRuntime& b : buttons_) b.fedLevel = b.fedTap = false;
  for (AxisRuntime& a : axes_) a.fed = 0;
  feeding_ = true;
  // Goes by index and reads the size again each round, so a feeder that adds another one may make
  // the vector reallocate without breaking the loop; the new one still runs this frame.
  for (size_t i = 0; i < feeders_.size(); ++i) feeders_[i]->FeedInput(world, *this);
  feeding_ = false;
  RollKeysAndButtons();
  RollAxes(world.time().unscaledDeltaTime());
}

void InputSystem::RollDevices() {
  // Taken over at the roll, so lastDevice() stays the same for the whole frame even when events
  // arrive during it.
  lastDevice_ = pendingDevice_;
  for (PressState& k : physicalKeys_) k.Roll();
  for (PressState& k : stickyKeys_) k.Roll();
  for (PressState& b : padButtons_) b.Roll();
  for (PressState& b : mouse_) b.Roll();

  pointer_.id = pointerId_;
  pointer_.position = livePointer_;
  pointer_.delta = livePointer_ - previousPointer_;
  previousPointer_ = livePointer_;
  pointer_.held = mouse_[0].held;
  pointer_.pressed = mouse_[0].down;
  pointer_.released = mouse_[0].up;
  // A claim holds for one frame, so an on-screen control has to claim its contact again in each
  // frame it wants it.
  pointer_.claimed = false;

  // Copies instead of swapping or moving, so both strings keep the capacity reserved in the
  // constructor.
  typedText_.assign(pendingText_);
  pendingText_.clear();

  // Motion and wheel add up between rolls and are handed over whole. Without the reset, one mouse
  // movement would count again in every later frame.
  motion_ = pendingMotion_;
  pendingMotion_ = Vec2(0, 0);
  wheel_ = Vec2(0, pendingWheel_);
  pendingWheel_ = 0;

  // The list is rebuilt on each roll. It has room for all the fingers plus one entry for the
  // mouse.
  contactCount_ = 0;
  for (int i = 0; i < kMaxFingers; ++i) {
    Finger& f = fingers_[i];
    if (!f.inUse) continue;
    f.state.Roll();
    f.framePosition = f.livePosition;
    if (f.state.held || f.state.down || f.state.up) {
      PointerContact& c = contacts_[contactCount_++];
      c.id = i;
      c.position = f.framePosition;
      // A new contact reports no movement even if the finger moved before this roll: down at x =
      // 10 and moved to 14 gives position 14 and delta 0. The next frame measures from 14.
      c.delta = f.state.down ? Vec2(0, 0) : f.framePosition - f.previousPosition;
      c.held = f.state.held;
      c.pressed = f.state.down;
      c.released = f.state.up;
      c.claimed = false;
    }
    f.previousPosition = f.framePosition;
    if (!f.state.live) f.inUse = false;  // its release is reported now; the slot is free
  }
  if (!mouseLeftFromTouch_ && (mouse_[0].held || mouse_[0].down || mouse_[0].up)) {
    PointerContact& c = contacts_[contactCount_++];
    c = pointer_;
    c.id = -1;
  }
}

void InputSystem::RollKeysAndButtons() {
  // Gathers all the sources of each key first; Resolve runs once the key bindings have added
  // theirs. Silencing leaves out just the key's own physical press, so sticky and fed presses of
  // that key still count.
  for (int k = 0; k < kKeyCount; ++k) {
    FeedInto(fedKeys_[k], fedKeyLevel_[k], fedKeyTap_[k]);
    CombinedButton::Accumulator& a = keyScratch_[k];
    a = {};
    if (!silencedKeys_[k]) a.Add(physicalKeys_[k]);
    a.Add(stickyKeys_[k]);
    a.Add(fedKeys_[k]);
  }
  // SourceState reads physical state, not the combined keys, so bindings do not chain: with A to B
  // and B to C, pressing A gives B but not C. It also means a silenced key can still drive another
  // one.
  for (const KeyBinding& b : bindings_.keys)
    if (KeyInRange(b.to)) keyScratch_[static_cast<int>(b.to)].Add(SourceState(b.from));
  for (int k = 0; k < kKeyCount; ++k) keys_[k].Resolve(keyScratch_[k]);

  // Named buttons: bound physical inputs, the sticky virtual level and this frame's feed.
  std::vector<CombinedButton::Accumulator>& scratch = buttonScratch_;
  // Sized after the feeders have run, since feeding a new name can add a button.
  scratch.assign(buttons_.size(), {});
  for (size_t i = 0; i < buttons_.size(); ++i) {
    ButtonRuntime& b = buttons_[i];
    b.sticky.Roll();
    FeedInto(b.fed, b.fedLevel, b.fedTap);
    scratch[i].Add(b.sticky);
    scratch[i].Add(b.fed);
  }
  // The targets are indices, not pointers, so they stay right when buttons_ grows.
  for (size_t i = 0; i < bindings_.buttons.size(); ++i)
    scratch[buttonBindingTarget_[i]].Add(SourceState(bindings_.buttons[i].from));
  for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i].state.Resolve(scratch[i]);
}

// Two kinds of contribution are kept apart: levels (keys, sticks, feeds) compete and the one
// farthest from 0 wins, while motions (mouse, wheel, stick rate) add up. The sum is not clamped: a
// key level of 1, a stick at -0.4 and a motion of 0.2 give 1.2.
void InputSystem::RollAxes(float dt) {
  std::vector<AxisSum>& sums = axisScratch_;
  sums.assign(axes_.size(), {});
  for (size_t i = 0; i < bindings_.axes.size(); ++i) {
    const AxisBinding& b = bindings_.axes[i];
    AxisSum& s = sums[axisBindingTarget_[i]];
    auto padAxis = [&](int axis) {
      return axis >= 0 && axis < kControllerAxes ? ApplyDeadZone(padAxes_[axis], b.deadZone) : 0.0f;
    };
    switch (b.source) {
      case AxisSource::Buttons: {
        // Opposite keys held together cancel to 0.
        float target = (SourceState(b.positive).held ? 1.0f : 0.0f) - (SourceState(b.negative).held ? 1.0f : 0.0f);
        // A reference into the stored value of this binding, because smoothing carries on from the
        // previous frame. Each binding has its own, so two key pairs on one axis ramp
        // independently.
        float& v = axisBindingValue_[i];
        v = SmoothKeyAxis(v, target, b.sensitivity, b.gravity, b.snap, dt);
        KeepLarger(s.level, v);
        KeepLarger(s.levelRaw, target);
        break;
      }
      case AxisSource::Stick: {
        float v = padAxis(b.controllerAxis) * b.scale;
        KeepLarger(s.level, v);
        KeepLarger(s.levelRaw, v);
        break;
      }
      // A stick gives a speed, so it is multiplied by the frame time: 0.5 at scale 100 over 0.02 s
      // adds 1. Mouse and wheel values are already amounts for this frame and must not be.
      case AxisSource::StickRate: s.motion += padAxis(b.controllerAxis) * b.scale * dt; break;
      case AxisSource::MouseX: s.motion += motion_.x * b.scale; break;
      case AxisSource::MouseY: s.motion += motion_.y * b.scale; break;
      case AxisSource::Wheel: s.motion += wheel_.y * b.scale; break;
    }
  }
  for (size_t i = 0; i < axes_.size(); ++i) {
    AxisRuntime& a = axes_[i];
    AxisSum& s = sums[i];
    KeepLarger(s.level, a.fed);
    KeepLarger(s.levelRaw, a.fed);
    // An override replaces the whole result. The bindings are still evaluated above, so key
    // smoothing keeps running underneath it.
    a.value = a.overridden ? a.overrideValue : s.level + s.motion;
    a.raw = a.overridden ? a.overrideValue : s.levelRaw + s.motion;
  }
}

// --- Queries ----------------------------------------------------------------------------------

bool InputSystem::GetKey(Key key) const { return KeyInRange(key) && keys_[static_cast<int>(key)].held; }
bool InputSystem::GetKeyDown(Key key) const { return KeyInRange(key) && keys_[static_cast<int>(key)].down; }
bool InputSystem::GetKeyUp(Key key) const { return KeyInRange(key) && keys_[static_cast<int>(key)].up; }

// The pointer leads into buttons_ and is valid until a new button name is added, so the callers
// read it at once and do not keep it.
const CombinedButton* InputSystem::Button(std::string_view name) const {
  int i = ButtonIndex(name);
  if (i < 0) {
    WarnUnknown("button", name);
    return nullptr;
  }
  return &buttons_[i].state;
}

bool InputSystem::GetButton(std::string_view name) const {
  const CombinedButton* b = Button(name);
  return b && b->held;
}
bool InputSystem::GetButtonDown(std::string_view name) const {
  const CombinedButton* b = Button(name);
  return b && b->down;
}
bool InputSystem::GetButtonUp(std::string_view name) const {
  const CombinedButton* b = Button(name);
  return b && b->up;
}

float InputSystem::GetAxis(std::string_view name) const {
  int i = AxisIndex(name);
  if (i < 0) {
    WarnUnknown("axis", name);
    return 0;
  }
  return axes_[i].value;
}

float InputSystem::GetAxisRaw(std::string_view name) const {
  int i = AxisIndex(name);
  if (i < 0) {
    WarnUnknown("axis", name);
    return 0;
  }
  return axes_[i].raw;
}

bool InputSystem::GetMouseButton(int b) const { return b >= 0 && b < kMouseButtons && mouse_[b].held; }
bool InputSystem::GetMouseButtonDown(int b) const { return b >= 0 && b < kMouseButtons && mouse_[b].down; }
bool InputSystem::GetMouseButtonUp(int b) const { return b >= 0 && b < kMouseButtons && mouse_[b].up; }

std::string_view InputSystem::typedText() const { return typedText_; }

// pointer_ is a copy separate from the contact list, so both need the mark. Claimed during the
// feeders' turn, the main pointer no longer triggers bindings to the left mouse button in this
// frame, though GetMouseButton still reports it.
void InputSystem::ClaimContact(int id) {
  for (size_t i = 0; i < contactCount_; ++i)
    if (contacts_[i].id == id) contacts_[i].claimed = true;
  if (pointer_.id == id) pointer_.claimed = true;
}

// --- Injection --------------------------------------------------------------------------------

// Inputs are recorded as they arrive, before their effect, so a replay repeats the same calls.
void InputSystem::Record(const InputEvent& event) const {
  // Outside the feeders' turn an input counts in the next roll; inside it, in this one.
  if (recorder_) recorder_->Record(feeding_ ? rolledFrame_ : rolledFrame_ + 1, feeding_, event);
}

void InputSystem::PressKey(Key key) {
  // Checked before Record, so a rejected key never enters a recording. The other injection calls
  // keep the same order.
  if (!KeyInRange(key)) return;
  Record({InputEventKind::Key, static_cast<int>(key), true});
  physicalKeys_[static_cast<int>(key)].Set(true);
  NoteDevice(InputDevice::KeyboardMouse);
}
void InputSystem::ReleaseKey(Key key) {
  if (!KeyInRange(key)) return;
  Record({InputEventKind::Key, static_cast<int>(key), false});
  physicalKeys_[static_cast<int>(key)].Set(false);
}

void InputSystem::SetPointer(Vec2 p) {
  Record({InputEventKind::Pointer, 0, false, p});
  if (primaryFinger_ >= 0) return;  // a finger drives the pointer
  // A repeated report of the same position does not count as using the mouse, so it cannot switch
  // the hints away from a controller.
  if (p != livePointer_) NoteDevice(InputDevice::KeyboardMouse);
  livePointer_ = p;
}
void InputSystem::PressPointer(int button) {
  if (button < 0 || button >= kMouseButtons) return;
  Record({InputEventKind::MouseButton, button, true});
  if (button == 0) {
    if (primaryFinger_ >= 0) return;  // a finger drives the pointer
    // The touch marks outlive the finger, so a real left press has to take button 0 and the
    // pointer id back for the mouse.
    mouseLeftFromTouch_ = false;
    pointerId_ = -1;
  }
  mouse_[button].Set(true);
  NoteDevice(InputDevice::KeyboardMouse);
}
void InputSystem::ReleasePointer(int button) {
  if (button < 0 || button >= kMouseButtons) return;
  Record({InputEventKind::MouseButton, button, false});
  // The button's last press came from a finger, and FingerUp releases it; a mouse release must not
  // end the touch early.
  if (button == 0 && mouseLeftFromTouch_) return;
  mouse_[button].Set(false);
}
void InputSystem::MoveMouse(Vec2 delta) {
  Record({InputEventKind::MouseMotion, 0, false, delta});
  pendingMotion_ += delta;
  if (delta != Vec2(0, 0)) NoteDevice(InputDevice::KeyboardMouse);
}
void InputSystem::Scroll(float notches) {
  Record({InputEventKind::Scroll, 0, false, Vec2(notches, 0)});
  pendingWheel_ += notches;
  if (notches != 0) NoteDevice(InputDevice::KeyboardMouse);
}

void InputSystem::TouchDown(int finger, Vec2 p) {
  if (finger < 0 || finger >= kMaxFingers) return;
  Record({InputEventKind::TouchDown, finger, true, p});
  FingerDown(finger, p);
}
void InputSystem::TouchMove(int finger, Vec2 p) {
  if (finger < 0 || finger >= kMaxFingers) return;
  Record({InputEventKind::TouchMove, finger, false, p});
  FingerMove(finger, p);
}
void InputSystem::TouchUp(int finger) {
  if (finger < 0 || finger >= kMaxFingers) return;
  Record({InputEventKind::TouchUp, finger, false});
  FingerUp(finger);
}

void InputSystem::FingerDown(int i, Vec2 p) {
  Finger& f = fingers_[i];
  // A fresh contact starts measuring from where it lands, not from where an earlier finger left
  // the slot. A repeated down for a finger still touching keeps its previous position.
  if (!f.inUse || !f.state.live) f.previousPosition = p;
  f.inUse = true;
  f.livePosition = p;
  f.state.Set(true);
  NoteDevice(InputDevice::Touch);
  // The first finger takes over the pointer and the left button. Others remain plain contacts, and
  // they are not promoted when it lifts: with 0 and 1 down and 0 released, the pointer waits for
  // the next FingerDown.
  if (primaryFinger_ < 0) {
    primaryFinger_ = i;
    pointerId_ = i;
    mouseLeftFromTouch_ = true;
    livePointer_ = p;
    mouse_[0].Set(true);
  }
}

void InputSystem::FingerMove(int i, Vec2 p) {
  Finger& f = fingers_[i];
  // A move without a touch in progress, such as one that arrives after ReleaseAll, is dropped.
  if (!f.state.live) return;
  f.livePosition = p;
  if (primaryFinger_ == i) livePointer_ = p;
}

void InputSystem::FingerUp(int i) {
  Finger& f = fingers_[i];
  if (!f.state.live) return;
  f.state.Set(false);
  if (primaryFinger_ == i) {
    primaryFinger_ = -1;
    // mouseLeftFromTouch_ stays true here, so the coming roll still treats this release as the
    // finger's and adds no mouse contact for it.
    mouse_[0].Set(false);
  }
}

void InputSystem::PressControllerButton(int b) {
  if (b < 0 || b >= kControllerButtons) return;
  Record({InputEventKind::PadButton, b, true});
  padButtons_[b].Set(true);
  NoteDevice(InputDevice::Controller);
}
void InputSystem::ReleaseControllerButton(int b) {
  if (b < 0 || b >= kControllerButtons) return;
  Record({InputEventKind::PadButton, b, false});
  padButtons_[b].Set(false);
}
void InputSystem::SetControllerAxis(int axis, float value) {
  // NaN is refused because clamp would let it through and it would spread into every axis bound to
  // this one. Clamping before Record makes the recording hold the value that is stored.
  if (axis < 0 || axis >= kControllerAxes || std::isnan(value)) return;
  value = std::clamp(value, -1.0f, 1.0f);
  Record({InputEventKind::PadAxis, axis, false, Vec2(value, 0)});
  padAxes_[axis] = value;
  // A resting stick drifts a little; only a deliberate push (or a trigger pull) counts as use.
  if (std::abs(value) >= kStickDeviceThreshold) NoteDevice(InputDevice::Controller);
}
void InputSystem::ReleaseControllerInputs() {
  Record({InputEventKind::PadLost});
  for (PressState& b : padButtons_) b.Set(false);
  // The axes hold their last value until another event changes them, so without this a stick
  // pushed when the controller went away would keep steering.
  padAxes_.fill(0);
}

void InputSystem::TypeText(std::string_view utf8) {
  // pendingText_ never grows past the limit here, so the subtraction cannot wrap. With 255 bytes
  // waiting there is room for 1; a two-byte character then moves the cut back to 0 and is dropped
  // whole.
  size_t room = kMaxTypedBytes - pendingText_.size();
  if (utf8.size() > room) {
    // Cut before a continuation byte's lead so no half character is kept.
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
    utf8 = utf8.substr(0, cut);
  }
  if (utf8.empty()) return;
  Record({InputEventKind::Text, 0, false, Vec2(0, 0), utf8});
  pendingText_.append(utf8);
}

void InputSystem::SetAxisOverride(std::string_view axis, float value) {
  Record({InputEventKind::AxisOverride, 0, false, Vec2(value, 0), axis});
  // Creates the axis if the name is new, so an override works without any binding.
  AxisRuntime& a = axes_[EnsureAxis(axis)];
  a.overridden = true;
  a.overrideValue = value;
  a.value = a.raw = value;  // readable at once, not only from the next frame
}

void InputSystem::ClearAxisOverride(std::string_view axis) {
  Record({InputEventKind::AxisOverrideCleared, 0, false, Vec2(0, 0), axis});
  int i = AxisIndex(axis);
  // Only the flag changes; the overridden value stays readable until the next RollAxes. An unknown
  // name is neither created nor logged.
  if (i >= 0) axes_[i].overridden = false;
}

void InputSystem::ReleaseAll() {
  Record({InputEventKind::FocusLost});
  for (PressState& k : physicalKeys_) k.Set(false);
  for (PressState& b : padButtons_) b.Set(false);
  padAxes_.fill(0);
  // Uses FingerUp and not TouchUp, so the recording holds the single FocusLost event rather than
  // extra releases that a replay would apply twice. Sticky virtual keys and buttons are left as
  // they are, since no device holds them.
  for (int i = 0; i < kMaxFingers; ++i) FingerUp(i);
  for (PressState& b : mouse_) b.Set(false);
  mouseLeftFromTouch_ = false;
}

// --- Virtual layer ----------------------------------------------------------------------------

void InputSystem::SetVirtualKey(Key key, bool held) {
  if (!KeyInRange(key)) return;
  Record({InputEventKind::VirtualKey, static_cast<int>(key), held});
  stickyKeys_[static_cast<int>(key)].Set(held);
}
void InputSystem::SetVirtualButton(std::string_view name, bool held) {
  Record({InputEventKind::VirtualButton, 0, held, Vec2(0, 0), name});
  buttons_[EnsureButton(name)].sticky.Set(held);
}
// Feeds outside the feeders' turn are cleared before they count, so they are not recorded.
void InputSystem::FeedVirtualKey(Key key, bool tap) {
  if (!KeyInRange(key)) return;
  if (feeding_) Record({InputEventKind::FeedKey, static_cast<int>(key), tap});
  (tap ? fedKeyTap_ : fedKeyLevel_)[static_cast<int>(key)] = true;
}
void InputSystem::FeedVirtualButton(std::string_view name, bool tap) {
  if (feeding_) Record({InputEventKind::FeedButton, 0, tap, Vec2(0, 0), name});
  ButtonRuntime& b = buttons_[EnsureButton(name)];
  (tap ? b.fedTap : b.fedLevel) = true;
}
void InputSystem::FeedVirtualAxis(std::string_view name, float value) {
  // An infinite value would beat every other level in KeepLarger, so it is refused along with NaN.
  if (!std::isfinite(value)) return;
  if (feeding_) Record({InputEventKind::FeedAxis, 0, false, Vec2(value, 0), name});
  KeepLarger(axes_[EnsureAxis(name)].fed, value);
}

void InputSystem::AddFeeder(InputFeeder* feeder) {
  // A feeder added twice would feed twice per frame, so a duplicate is ignored, as is null.
  if (feeder && std::find(feeders_.begin(), feeders_.end(), feeder) == feeders_.end()) feeders_.push_back(feeder);
}
void InputSystem::RemoveFeeder(InputFeeder* feeder) { std::erase(feeders_, feeder); }

// --- Bindings, names, cursor ------------------------------------------------------------------

void InputSystem::SetBindings(InputBindings bindings) {
  // Stored first because the loops below resolve names from the stored table. Names from the old
  // table stay in buttons_ and axes_, so a query for one reads idle instead of being logged as
  // unknown.
  bindings_ = std::move(bindings);
  buttonBindingTarget_.clear();
  for (const ButtonBinding& b : bindings_.buttons) buttonBindingTarget_.push_back(EnsureButton(b.button));
  axisBindingTarget_.clear();
  for (const AxisBinding& b : bindings_.axes) axisBindingTarget_.push_back(EnsureAxis(b.axis));
  // One value per binding, in the order of bindings_.axes; RollAxes indexes both with the same i.
  axisBindingValue_.assign(bindings_.axes.size(), 0.0f);
  silencedKeys_.fill(false);
  for (Key k : bindings_.silencedKeys)
    if (KeyInRange(k)) silencedKeys_[static_cast<int>(k)] = true;
  ++bindingsVersion_;
}

InputSource InputSystem::FirstPhysicalPress() const {
  // Starts at 1 because code 0 is no key. It looks at the physical state, so a silenced key can be
  // captured while virtual presses cannot.
  for (int k = 1; k < kKeyCount; ++k)
    if (physicalKeys_[k].down) return InputSource::OfKey(static_cast<Key>(k));
  for (int b = 0; b < kMouseButtons; ++b)
    if (mouse_[b].down && !(b == 0 && mouseLeftFromTouch_)) return InputSource::OfMouse(b);
  for (int b = 0; b < kControllerButtons; ++b)
    if (padButtons_[b].down) return InputSource::OfController(b);
  return {};
}

int InputSystem::AxisIndex(std::string_view name) const {
  for (size_t i = 0; i < axes_.size(); ++i)
    if (axes_[i].name == name) return static_cast<int>(i);
  return -1;
}
int InputSystem::ButtonIndex(std::string_view name) const {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i].name == name) return static_cast<int>(i);
  return -1;
}
// New entries go at the end, so indices already held in axisBindingTarget_ stay valid. References
// into axes_ do not, as the vector may reallocate.
int InputSystem::EnsureAxis(std::string_view name) {
  int i = AxisIndex(name);
  if (i >= 0) return i;
  axes_.push_back({std::string(name)});
  return static_cast<int>(axes_.size()) - 1;
}
int InputSystem::EnsureButton(std::string_view name) {
  int i = ButtonIndex(name);
  if (i >= 0) return i;
  buttons_.push_back({std::string(name)});
  return static_cast<int>(buttons_.size()) - 1;
}

// Gives the physical state behind a binding source. A code out of range or a source of no kind
// reads as idle, so the callers need no checks of their own.
const PressState& InputSystem::SourceState(const InputSource& s) const {
  switch (s.kind) {
    case InputSource::Kind::Key:
      return s.code > 0 && s.code < kKeyCount ? physicalKeys_[s.code] : kNoSource;
    case InputSource::Kind::Mouse:
      if (s.code < 0 || s.code >= kMouseButtons) return kNoSource;
      // The left button stands for a finger on touch screens, and a press on an on-screen
      // control belongs to that control: neither may bite or steer as a bound mouse button.
      if (s.code == 0 && (mouseLeftFromTouch_ || pointer_.claimed)) return kNoSource;
      return mouse_[s.code];
    case InputSource::Kind::Controller:
      return s.code >= 0 && s.code < kControllerButtons ? padButtons_[s.code] : kNoSource;
    case InputSource::Kind::None: break;
  }
  return kNoSource;
}

void InputSystem::WarnUnknown(std::string_view kind, std::string_view name) const {
  // Checked without building a string: unknown names may be asked for every frame.
  for (const std::string& w : warned_)
    if (w.size() == kind.size() + 1 + name.size() && w.compare(0, kind.size(), kind) == 0 &&
        w.compare(kind.size() + 1, name.size(), name) == 0)
      return;
  // Stored as "kind:name", which is what the comparison above takes apart: "axis:Strafe" has 4 + 1
  // + 6 = 11 characters, and the colon is skipped. warned_ is mutable so that the const queries
  // can note a name here.
  warned_.push_back(std::string(kind) + ":" + std::string(name));
  log::Warning("input: no " + std::string(kind) + " named \"" + std::string(name) + "\"; it reads as idle");
}

void InputSystem::ApplyCursorTo(SDL_Window* window) {
  // textInputApplied_ makes the first call with a window pass the wish on even when it equals the
  // initial false, since SDL may have text input running already.
  if (window && (!textInputApplied_ || textInputWanted_ != appliedTextInput_)) {
    if (textInputWanted_) SDL_StartTextInput();
    else SDL_StopTextInput();
    appliedTextInput_ = textInputWanted_;
    textInputApplied_ = true;
  }
  if (cursorApplied_ && cursor_.lockMode == appliedCursor_.lockMode && cursor_.visible == appliedCursor_.visible)
    return;
  ApplyCursor(cursor_, window);
  appliedCursor_ = cursor_;
  // Without a window the state does not count as applied, so the next call hands it over again
  // once there is one.
  cursorApplied_ = window != nullptr;
}

}  // namespace tf
