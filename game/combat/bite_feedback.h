#pragma once
// On the player creature: what a bite feels like. A bite that lands flashes the creature it met and
// shakes the camera a little; a bite that meets nothing before it ends swishes and shows a small
// "miss" where it went, so a player can tell a miss from a hit that did no harm.

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace tf::game {

class BulletStatusC;

class BiteFeedback : public Component {
  TF_COMPONENT(BiteFeedback, Component)
 public:
  /// Seconds the bitten creature stays lit.
  float flashSeconds = 0.1f;
  /// The landed bite's shake: a small fraction of a hurt's, short, so the view stays readable
  /// while the combo runs on.
  float shakeMagnitude = 0.06f;
  float shakeSeconds = 0.12f;
  /// The pop-up that says "miss" (a template with a PopupText); none: the swish alone.
  TemplateRef missPopup;
  std::string missText = "miss";
  Color missColor{0.75f, 0.85f, 0.95f, 1};

  static void Describe(ClassBuilder<BiteFeedback>& b);

  /// The attack controller has released `bite`: its end decides hit or miss.
  void BiteReleased(BulletStatusC& bite);
  /// `carrier` of this creature has damaged `target` (a bite or a skill): flash and shake.
  void LandedOn(BulletStatusC& carrier, GameObject& target);
  /// `carrier` met something worth its while that is not a creature (a wreck, a prop).
  void Connected(BulletStatusC& carrier);

  void Update() override;

  /// Bites landed and missed so far.
  int32_t landed() const { return landed_; }
  int32_t missed() const { return missed_; }

 private:
  struct Pending {
    Ref<BulletStatusC> bite;
    Vec3 lastPosition{0};
    Quat lastRotation{1, 0, 0, 0};
    bool tracking = false;
    bool connected = false;
  };
  Pending* Find(const BulletStatusC& carrier);
  void Missed(const Pending& bite);
  void ShakeCamera();

  // Bites overlap little (one leaves every quarter second and lives a fifth), so a few suffice.
  std::array<Pending, 4> pending_{};
  int32_t landed_ = 0, missed_ = 0;
};

}  // namespace tf::game
