#pragma once
// The health of a destructible vehicle or building. The damage carrier lowers Health and calls
// CheckHealth; at zero the target is destroyed once: effects, quest counting, score and experience.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/type_info.h"

namespace tf {
class AudioSource;
}  // namespace tf

namespace tf::game {

class QuestProgress;

class VehicleHealth : public Component {
  TF_COMPONENT(VehicleHealth, Component)
 public:
  int32_t Health = 100;
  /// Score paid when a building is destroyed.
  int32_t RewardPoints = 0;
  /// The objective marker; while it is active the target counts for the running quest.
  ObjectRef PointingTarget;

  static void Describe(ClassBuilder<VehicleHealth>& b);

  void Start() override;
  /// Runs the destruction once Health has reached 0.
  void CheckHealth();

  int32_t maxHealth() const { return maxHealth_; }
  /// Whether wrecking it in `quest` counts one destroyed object: a building with its marker shown
  /// in the companion quests; a vehicle with its marker shown, or a jet ski in the jet-ski quests.
  bool WouldCount(int32_t quest) const;
  /// Whether the destruction already ran.
  bool destroyed() const { return temp_; }

 private:
  void DestroyBuilding(QuestProgress* quest);
  void DestroyVehicle(QuestProgress* quest);
  void FreeCompanion(QuestProgress& quest);

  int32_t maxHealth_ = 0;
  bool temp_ = false;
  Ref<QuestProgress> QM;
  Ref<AudioSource> source_;
};

}  // namespace tf::game
