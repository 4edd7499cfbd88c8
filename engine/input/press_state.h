#pragma once
// One digital input rolled per frame: events change the live level at any time, and Roll() turns
// what happened since the last roll into this frame's held / down / up.

namespace tf {

struct PressState {
  bool live = false;  // level as of the latest event
  bool held = false;  // this frame
  bool down = false;  // went down since the previous frame
  bool up = false;    // went up since the previous frame
  bool pressedPending = false;
  bool releasedPending = false;

  /// Records a level change (repeats of the same level are ignored).
  void Set(bool on) {
    if (on == live) return;
    live = on;
    (on ? pressedPending : releasedPending) = true;
  }
  /// Starts a frame. A press and release between two frames (a tap) reads held, down and up for
  /// that one frame, so a quick tap is never lost.
  void Roll() {
    down = pressedPending;
    up = releasedPending;
    held = live || (down && up);
    pressedPending = releasedPending = false;
  }
  /// Drops every level and edge (focus loss).
  void Clear() { *this = PressState{}; }
};

/// Several sources feeding one input (a physical key, a bound controller button, a virtual key):
/// the input is held while any source is, goes down when the first source does and up when the
/// last one lets go.
struct CombinedButton {
  bool held = false;
  bool down = false;
  bool up = false;
  bool wasLive = false;

  struct Accumulator {
    bool held = false, down = false, up = false, live = false;
    void Add(const PressState& s) {
      held |= s.held;
      down |= s.down;
      up |= s.up;
      live |= s.live;
    }
  };
  void Resolve(const Accumulator& a) {
    held = a.held;
    down = a.down && !wasLive;
    up = a.up && !a.live;
    wasLive = a.live;
  }
};

}  // namespace tf
