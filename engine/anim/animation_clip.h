#pragma once
// An animation clip: a name, a length, a wrap mode and a procedural pose recipe that moves a
// model's named parts (body, tail, fins, jaw, legs, head). Both the legacy clip player (Animation)
// and the state machine (Animator) play these records; content declares them inline.

#include <string>

#include "engine/core/reflect.h"

namespace tf {

/// What happens when a clip's time passes its length. Default defers to the player's own mode.
enum class WrapMode { Default, Once, Loop, PingPong, ClampForever };

/// The procedural motion a clip applies to the model's parts.
///  Idle: breathing and a slow tail sway.  Swim: tail wiggle, fin strokes, leg paddling (use
///  `turn` for right/left and a negative `cycles` for backwards).  Bite: lunge and open the jaw.
///  Hurt: a fading shake.  Death: roll over and sink.  Spin: one full turn of the body (skills).
///  Roar: rear up with the jaw wide.  Lunge: a long charge with a roll (special attacks).
enum class PoseRecipe { None, Idle, Swim, Bite, Hurt, Death, Spin, Roar, Lunge };

}  // namespace tf

TF_ENUM_NAMES(tf::WrapMode, "Default", "Once", "Loop", "PingPong", "ClampForever");
TF_ENUM_NAMES(tf::PoseRecipe, "None", "Idle", "Swim", "Bite", "Hurt", "Death", "Spin", "Roar", "Lunge");

namespace tf {

struct AnimationClip {
  /// The name Play/CrossFade and the state machine's states use.
  std::string name;
  /// Seconds of one pass through the clip (values at or below 0 are treated as 1/60 s).
  float length = 1;
  WrapMode wrapMode = WrapMode::Default;
  PoseRecipe recipe = PoseRecipe::None;
  /// Scales every offset of the recipe (1 = the recipe's natural size).
  float amplitude = 1;
  /// Motion cycles per pass for the periodic recipes (Idle, Swim); negative runs them backwards.
  float cycles = 1;
  /// Sideways bend of the periodic recipes, -1 (left) .. 1 (right).
  float turn = 0;

  /// A clip made in code (tests, generated creatures); the remaining fields keep their defaults.
  static AnimationClip Make(std::string name, float length = 1, WrapMode wrap = WrapMode::Default,
                            PoseRecipe recipe = PoseRecipe::None) {
    AnimationClip c;
    c.name = std::move(name);
    c.length = length;
    c.wrapMode = wrap;
    c.recipe = recipe;
    return c;
  }

  static void Describe(RecordBuilder<AnimationClip>& b) {
    b.Field("name", &AnimationClip::name)
        .Field("length", &AnimationClip::length)
        .Field("wrapMode", &AnimationClip::wrapMode)
        .Field("recipe", &AnimationClip::recipe)
        .Field("amplitude", &AnimationClip::amplitude)
        .Field("cycles", &AnimationClip::cycles)
        .Field("turn", &AnimationClip::turn);
  }
};

/// Seconds into one pass of the clip for a running time under `mode` (not Default); for Once it
/// clamps to the length.
float WrapTime(float time, float length, WrapMode mode);

}  // namespace tf
