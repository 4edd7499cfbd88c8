#pragma once
// What the baby needs right now, and one tutorial of hint hands: the same values label the
// tutorial's steps (a step labelled Crying is the powder step).

#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf::game {

enum class BabyCondition : int32_t {
  none,          // calm: every tool may start something
  ChangeDiaper,  // wet nappy: cries until a clean one is put on
  Crying,        // two tears for the tissue to wipe
  MouthPiece,    // the dummy is in the baby's mouth
  DrinkMilk,     // drinking from the bottle
};

/// The hint hands of one quest level, one per step in step order, and each step's label.
struct TutInfo {
  /// The quest index this tutorial belongs to.
  int32_t ForLevel = 0;
  /// One hand per step; an entry may be empty.
  std::vector<ObjectRef> InfoHands;
  /// The label of each step; at least as long as InfoHands.
  std::vector<BabyCondition> condition;
  static void Describe(RecordBuilder<TutInfo>& b);
};

}  // namespace tf::game

TF_ENUM_NAMES(tf::game::BabyCondition, "none", "ChangeDiaper", "Crying", "MouthPiece", "DrinkMilk");
