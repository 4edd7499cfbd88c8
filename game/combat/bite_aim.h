#pragma once
// On the player creature: which counted enemy the next bite would hit, shown by a ring around it,
// and the soft aim assist that turns a bite onto that enemy. A bite counts as aimed at an enemy
// inside a narrow cone around the bite's own direction and within the bite's reach, with no
// scenery between them; the attack controller asks for the turned rotation as a bite leaves.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/physics/physics_types.h"
#include "game/combat/aim_assist.h"

namespace tf::game {

class AttackTriggerC;

class BiteAim : public Component {
  TF_COMPONENT(BiteAim, Component)
 public:
  /// Half the cone's angle, degrees. Narrow on purpose: it forgives about one body width at the
  /// bite's reach, as action games' melee assists do, and never picks a creature the player is not
  /// facing.
  float coneAngle = 20;
  /// Used when the bite's template has no box to measure its reach by.
  float fallbackReach = 1.8f;
  /// Turns bites; off, the ring still shows what a straight bite would meet.
  bool assist = true;
  /// The ring shown around the target (its own template, apart from every creature's model).
  TemplateRef ring;
  /// The ring's diameter over the target's body.
  float ringSize = 1.6f;

  static void Describe(ClassBuilder<BiteAim>& b);

  void Start() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  /// Picks anew from the bite's current direction; the counted enemy a bite leaving now would hit.
  GameObject* Refresh();
  /// The last pick (kept from the last refresh), or null.
  GameObject* target() const { return target_.Get(); }
  /// The rotation to give a bite leaving now along `aim`: turned onto the target while the assist
  /// is on and there is one, `aim` otherwise.
  Quat AssistedRotation(const Quat& aim);
  /// The cone a bite along `aim` would have now.
  AimCone ConeFor(const Quat& aim) const;
  /// How far past where it leaves the bite reaches, from its template.
  float BiteReach() const;
  /// The ring's object, or null before start-up.
  GameObject* ringObject() const { return ring_.Get(); }

 private:
  AttackTriggerC* Attacker() const;
  GameObject* Pick(const Quat& aim);
  void PlaceRing();

  mutable Ref<AttackTriggerC> attacker_;
  ObjectRef target_, ring_;
  Vec3 targetCentre_{0};
  float targetRadius_ = 0;
  Vec3 origin_{0};
  // Kept between frames so picking allocates nothing once they have grown.
  std::vector<AimCandidate> candidates_;
  std::vector<GameObject*> candidateObjects_;
  std::vector<RaycastHit> hits_;
};

}  // namespace tf::game
