#pragma once
// The baby-care stage's sound player: one audio source per sound (on its own child), a random cry
// and laugh, rhymes with a picture each, a run of ten ultrasound beeps, and the removal of a newer
// sound player after a scene load. Reached through SoundManager::instance(world).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf {
class AudioSource;
}

namespace tf::game {

class SoundManager : public Component {
  TF_COMPONENT(SoundManager, Component)
 public:
  Ref<AudioSource> RhymesSound, DeliciousVoiceSound, MixtureMachineSound, SoHungryVoiceSound, JuicePourSound,
      HeartBeatSound, ChildrenWOWSound, UltraSonoSound, OxygenSound, TubeSound, MedicinePillSound, ButtonSound,
      BabyCrySound, BabyLaughSound, BabyLaughShortSound, BackGroundMusic, TikSound, TouchOnBellySound, AppleEatSound,
      JuiceDrinkSound, MilkDrinkSound, BabyMouthPieceSound, PowderSound;
  std::vector<AssetRef> Rhymes, Cry, Laugh;
  /// One picture per rhyme, in the order of Rhymes.
  std::vector<std::string> RhymesPhoto;
  /// False silences every play operation.
  bool canPlaySound = true;

  /// Beeps of one ultrasound run and the seconds between them.
  static constexpr int kUltrasoundBeeps = 10;
  static constexpr float kUltrasoundInterval = 0.5f;

  /// The world's sound player (the oldest live one), or null.
  static SoundManager* instance(World& world);

  static void Describe(ClassBuilder<SoundManager>& b);

  void Awake() override;
  void Update() override;

  void PlayPowderSound();
  void PlayBabyMouthPieceSound();
  void PlayDrinkMilkSound();
  void PlayBabyLaughSound();
  void PlayBabyCrySound();
  void PlayButtonSound();
  void PlayJuiceDrinkSound();
  void PlayAppleEatSound();
  void PlayBellySound();
  void PlayTickSound();
  void PlayBackgroundMusic();
  void PlayBabyLaughShortSound();
  void PlayDeliciousVoiceSound();
  void PlayMixtureMachineSound();
  void PlayTubeSound();
  void PlayOxygenSound();
  void PlayChildrenWOWSound();
  void PlayHeartBeatSound();
  void PlayJuicePourSound();
  void PlaySoHungryVoiceSound();
  void PlayMedicinePillSound();
  void PlayUltraSonoSound();
  /// 1 the next rhyme, -1 the previous one, 0 the same again; wraps at both ends.
  void PlayRhymesSound(int32_t Number);

  /// Stops a source when there is one (what the baby does to a cry that should end).
  static void Stop(const Ref<AudioSource>& source);

  int32_t rhymeIndex() const { return RhymesClipCount; }
  /// Scene loads this player has seen.
  int32_t scenesSeen() const { return count; }

 private:
  void Play(const Ref<AudioSource>& source);
  void AfterSceneLoad();
  Routine PlayUltraSonoContinuously(int32_t beeps);

  int32_t RhymesClipCount = 0;
  int32_t count = 0;
  uint32_t loadsAtWake_ = 0;
};

}  // namespace tf::game
