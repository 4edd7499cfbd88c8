#pragma once
// What a person's hands put between a decision and the game: a budget of presses a second, a
// mouse hand that turns the view by bounded, unsteady steps, and a reaction clock that lets a
// newly shown thing be acted on only after a person would have taken it in. The autoplay bot's
// human mode passes everything it does through these.

#include <array>
#include <cstdint>

#include "engine/core/handle.h"

namespace tf {
class GameObject;
}

namespace tf::game::human {

/// Seconds between a change on screen and the first answer to it.
inline constexpr float kReactionSeconds = 0.25f;
/// Key, button and pointer presses a person makes in a second at most.
inline constexpr int kPressesPerSecond = 8;

/// Counts press edges: any one second (t - 1, t] holds at most `perSecond` of them. Holding what
/// is already down costs nothing, so a held swim key counts once.
class PressBudget {
 public:
  explicit PressBudget(int perSecond = kPressesPerSecond);
  /// Whether a press at `now` still fits in the second that ends then.
  bool CanPress(double now) const;
  /// Spends one press at `now` when it fits; false (and nothing spent) when it does not.
  bool TryPress(double now);
  /// Presses spent in (now - 1, now].
  int PressesInLastSecond(double now) const;
  int perSecond() const { return perSecond_; }

 private:
  static constexpr int kMaxPerSecond = 32;
  std::array<double, kMaxPerSecond> times_{};  // ring of the last presses, oldest at head_
  int head_ = 0;
  int count_ = 0;
  int perSecond_;
};

/// The held inputs of the human mode, one bit each; a bit that goes from up to down is a press.
/// When the budget is short the lower bits are pressed first: the bite, then the depth, then the swim.
enum HeldInput : uint32_t {
  kHoldBite = 1u << 0,
  kHoldRise = 1u << 1,
  kHoldDive = 1u << 2,
  kHoldForward = 1u << 3,
};

/// Keys held down from frame to frame: what stays held stays; what is let go goes at once (free);
/// a new press waits for the budget. Wanted presses are taken in bit order.
class Hands {
 public:
  explicit Hands(PressBudget& budget) : budget_(budget) {}
  /// The inputs held this frame, given those wanted.
  uint32_t Hold(uint32_t wanted, double now);
  uint32_t held() const { return held_; }

 private:
  PressBudget& budget_;
  uint32_t held_ = 0;
};

/// A hand on a mouse: the look it is asked for, in pixels, becomes motion of at most
/// `maxPixelsPerFrame` a frame, shaken by seeded noise (a share of the motion plus a small tremor),
/// so the view never snaps and never lands exactly.
class MouseHand {
 public:
  explicit MouseHand(uint64_t seed, float maxPixelsPerFrame = 40, float noiseShare = 0.2f, float tremorPixels = 0.6f);
  /// This frame's horizontal motion for a wanted one; never beyond the bound.
  float Move(float wantedPixels);
  float maxPixelsPerFrame() const { return maxPixels_; }

 private:
  /// Uniform in [-1, 1].
  float Noise();
  uint64_t state_;
  float maxPixels_, noiseShare_, tremor_;
};

/// When each of a few things on screen first showed: one may be acted on once it has shown
/// for the reaction time without a break (a frame it is not asked about breaks it).
class ReactionClock {
 public:
  explicit ReactionClock(float seconds = kReactionSeconds) : seconds_(seconds) {}
  /// Whether `what`, shown in frame `frame` at `now`, has shown long enough; call every frame it shows.
  bool Ready(GameObject& what, int64_t frame, double now);
  float seconds() const { return seconds_; }

 private:
  struct Entry {
    ObjectRef object;
    double since = 0;
    int64_t lastFrame = -2;
  };
  static constexpr int kEntries = 8;
  std::array<Entry, kEntries> entries_{};
  float seconds_;
};

}  // namespace tf::game::human
