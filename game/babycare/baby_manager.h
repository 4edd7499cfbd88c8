#pragma once
// The baby: its condition, its visible parts, the tutorial's hint hands and every tool's effect.
// Tools report by named messages (ToolButton builds them from its type: "DiaperTriggerEnter");
// sounds go through the stage's SoundManager. Each finished tutorial step is one checkpoint of the
// running quest, so the quest controller ends the level when its checkpoint target is met.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/babycare/baby_condition.h"

namespace tf::game {

class BabyManager : public Component {
  TF_COMPONENT(BabyManager, Component)
 public:
  // --- The baby's parts (scene objects) ---
  /// Its first and second children are the tears (sprite alpha = how wet, a trigger, a ToolButton
  /// of type EyeWater and a name of its own).
  ObjectRef CryingFace;
  ObjectRef WetNappy, BabyCryOnly, ClosedEye, NormalFaceExpression, DrinkMilkExpression;
  ObjectRef EffectOnNappy, HappyEffect, PowderEffect;
  // --- The tools and their targets ---
  ObjectRef NormalNappyIcon;
  /// Its first child is an overlay hidden while the dummy is held.
  ObjectRef MouthPieceIcon;
  ObjectRef MilkBottleIcon, PowderIcon, GlowOnNappy, GlowInMouth, MouthPieceOnMouth, MilkBottleOnMouth;
  /// The toy tool and the toy in the baby's hand; both show pictures of Toys.
  ObjectRef Toy, ToyInHand;
  std::vector<std::string> Toys;
  /// The hint picture: shows the held tool's picture, or nothing.
  ObjectRef Tutorial;
  std::string MilkTutorial, DiaperTutorial, MouthPiecetutorial, NapkinTutorial, PowderTutorial;
  std::vector<TutInfo> Tutorials;
  // Declared by the scene's layout and driven by nothing: the level ends on the quest's own
  // success screen, not on a panel of the stage.
  ObjectRef GameCompletePanel, BackButton, OddFaceEXpression;
  int32_t ObjectUsedCount = 0;

  static void Describe(ClassBuilder<BabyManager>& b);

  void Start() override;

  // --- Tool messages ---
  void TissueMouseDown();
  void TissueMouseUp();
  void EyeWaterTriggerStay(ObjectRef coll);
  void DiaperMouseDown();
  void DiaperTriggerEnter(ObjectRef coll);
  void MouthPieceMouseDown();
  void MouthPieceMouseUp();
  void MouthPieceTriggerEnter(ObjectRef coll);
  void ToyMouseDown();
  void MilkMouseDown();
  void MilkMouseUp();
  void MilkTriggerEnter(ObjectRef coll);
  void PowderMouseDown();
  void PowderMouseUp();
  void BackButtonMouseDown();

  // --- What tests and the bot read ---
  BabyCondition condition() const { return babyCondition; }
  /// The running tutorial's index in Tutorials and its current step (the hand count once run out).
  int32_t tutorialIndex() const { return c_tutorial; }
  int32_t currentStep() const { return currentHand; }
  /// The current step's label and hand; false when the tutorial has run out (or there is none).
  bool CurrentStep(BabyCondition& label, GameObject** hand = nullptr) const;
  bool onPowder() const { return OnPowder; }
  bool onMilk() const { return OnMilk; }
  bool onToy() const { return OnToy; }
  bool onTissue() const { return OnTissue; }
  /// Times the four "used" flags have all been set together (the baby's delight shown).
  int32_t allToolsUsedCount() const { return allUsedShown_; }

 private:
  void NextHand(bool isFirst);
  /// Reports a checkpoint and moves on when the current step has `label`.
  void CompleteStep(BabyCondition label);
  void HideStepHand(BabyCondition label);
  bool StepIs(BabyCondition label) const;
  void ShowHint(const std::string& sprite);
  void ClearHint();
  void PlayCry();
  void PlayLaugh();
  void StopCry();
  void StopLaugh();
  void CheckAllToolsUsed();
  float TearAlpha(int which) const;

  Routine MakeHappy();
  Routine MakeNappyWet();
  Routine ChangeDiaper();
  Routine MakeMouthPieceAvailable();
  Routine MakeDrinkMilk();
  Routine MakeEyesClose();
  Routine MakeGameCompletePanelOn();

  BabyCondition babyCondition = BabyCondition::none;
  int32_t c_tutorial = 0;
  int32_t currentHand = 0;
  int32_t count = 0;
  ObjectRef CurrentEyeWater;
  Vec3 NormalNappyInitPos{0}, MouthPieceIconInitPos{0}, MilkBottleIconInitPos{0};
  bool OnPowder = false, OnMilk = false, OnToy = false, OnTissue = false;
  int32_t allUsedShown_ = 0;
};

}  // namespace tf::game
