/*
 * Plays the stage's sounds on request and keeps one player in charge across scene loads. A request
 * arrives as a direct call or a message and ends in a Play on that sound's audio source, provided
 * canPlaySound is set; laugh, cry and rhyme requests first put a clip into the source. The player
 * in charge sits in a slot of the world's state, filled in Awake and read by instance(). Update
 * compares the world's scene load counter with the value noted in Awake, and on a change the
 * player may remove tagged rivals and then stops its children's sources.
 */
#include "game/babycare/sound_manager.h"

#include <array>

#include "engine/audio/audio_source.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"

namespace tf::game {

TF_REGISTER_COMPONENT(SoundManager);

namespace {
// Kept in the world's state rather than in a static, so two worlds do not share a player.
struct Instance {
  Ref<SoundManager> current;
};

// The sources in their declared order: the scene names them so.
struct SourceField {
  const char* name;
  Ref<AudioSource> SoundManager::*member;
};
// The size has to match the rows: 24 with 23 rows would leave a last entry with a null name and a
// null member pointer, which Describe would still register. A new source needs a field in the
// class and a row here.
constexpr std::array<SourceField, 23> kSources{{
    {"RhymesSound", &SoundManager::RhymesSound},
    {"DeliciousVoiceSound", &SoundManager::DeliciousVoiceSound},
    {"MixtureMachineSound", &SoundManager::MixtureMachineSound},
    {"SoHungryVoiceSound", &SoundManager::SoHungryVoiceSound},
    {"JuicePourSound", &SoundManager::JuicePourSound},
    {"HeartBeatSound", &SoundManager::HeartBeatSound},
    {"ChildrenWOWSound", &SoundManager::ChildrenWOWSound},
    {"UltraSonoSound", &SoundManager::UltraSonoSound},
    {"OxygenSound", &SoundManager::OxygenSound},
    {"TubeSound", &SoundManager::TubeSound},
    {"MedicinePillSound", &SoundManager::MedicinePillSound},
    {"ButtonSound", &SoundManager::ButtonSound},
    {"BabyCrySound", &SoundManager::BabyCrySound},
    {"BabyLaughSound", &SoundManager::BabyLaughSound},
    {"BabyLaughShortSound", &SoundManager::BabyLaughShortSound},
    {"BackGroundMusic", &SoundManager::BackGroundMusic},
    {"TikSound", &SoundManager::TikSound},
    {"TouchOnBellySound", &SoundManager::TouchOnBellySound},
    {"AppleEatSound", &SoundManager::AppleEatSound},
    {"JuiceDrinkSound", &SoundManager::JuiceDrinkSound},
    {"MilkDrinkSound", &SoundManager::MilkDrinkSound},
    {"BabyMouthPieceSound", &SoundManager::BabyMouthPieceSound},
    {"PowderSound", &SoundManager::PowderSound},
}};
}  // namespace

SoundManager* SoundManager::instance(World& world) { return world.State<Instance>().current.Get(); }

void SoundManager::Describe(ClassBuilder<SoundManager>& b) {
  for (const SourceField& f : kSources) b.Field(f.name, f.member);
  b.Field("Rhymes", &SoundManager::Rhymes)
      .Field("Cry", &SoundManager::Cry)
      .Field("Laugh", &SoundManager::Laugh)
      .Field("RhymesPhoto", &SoundManager::RhymesPhoto)
      .Field("canPlaySound", &SoundManager::canPlaySound);
  // Messages are found by these texts, so the compiler does not catch a sender that still uses an
  // old name after a change here.
  b.Message("PlayPowderSound", &SoundManager::PlayPowderSound)
      .Message("PlayBabyMouthPieceSound", &SoundManager::PlayBabyMouthPieceSound)
      .Message("PlayDrinkMilkSound", &SoundManager::PlayDrinkMilkSound)
      .Message("PlayBabyLaughSound", &SoundManager::PlayBabyLaughSound)
      .Message("PlayBabyCrySound", &SoundManager::PlayBabyCrySound)
      .Message("PlayButtonSound", &SoundManager::PlayButtonSound)
      .Message("PlayJuiceDrinkSound", &SoundManager::PlayJuiceDrinkSound)
      .Message("PlayAppleEatSound", &SoundManager::PlayAppleEatSound)
      .Message("PlayBellySound", &SoundManager::PlayBellySound)
      .Message("PlayTickSound", &SoundManager::PlayTickSound)
      .Message("PlayBackgroundMusic", &SoundManager::PlayBackgroundMusic)
      .Message("PlayBabyLaughShortSound", &SoundManager::PlayBabyLaughShortSound)
      .Message("PlayDeliciousVoiceSound", &SoundManager::PlayDeliciousVoiceSound)
      .Message("PlayMixtureMachineSound", &SoundManager::PlayMixtureMachineSound)
      .Message("PlayTubeSound", &SoundManager::PlayTubeSound)
      .Message("PlayOxygenSound", &SoundManager::PlayOxygenSound)
      .Message("PlayChildrenWOWSound", &SoundManager::PlayChildrenWOWSound)
      .Message("PlayHeartBeatSound", &SoundManager::PlayHeartBeatSound)
      .Message("PlayJuicePourSound", &SoundManager::PlayJuicePourSound)
      .Message("PlaySoHungryVoiceSound", &SoundManager::PlaySoHungryVoiceSound)
      .Message("PlayMedicinePillSound", &SoundManager::PlayMedicinePillSound)
      .Message("PlayUltraSonoSound", &SoundManager::PlayUltraSonoSound)
      .Message("PlayRhymesSound", &SoundManager::PlayRhymesSound);
}

void SoundManager::Awake() {
  // The oldest live player stays the one everybody reaches: a newer copy brought by a scene load
  // is about to be removed by it.
  Ref<SoundManager>& slot = world().State<Instance>().current;
  // A holder already marked for removal counts as gone even while its reference still resolves, so
  // the copy waking now takes over at once.
  if (!slot || slot->IsDestroyRequested()) slot = this;
  // The baseline for Update: loads that happened before this player woke do not count as new ones.
  loadsAtWake_ = world().sceneLoadCount();
}

// Tests for a difference, not for the number of loads, so two loads between two updates lead to a
// single pass and raise count by one.
void SoundManager::Update() {
  if (world().sceneLoadCount() == loadsAtWake_) return;
  loadsAtWake_ = world().sceneLoadCount();
  AfterSceneLoad();
}

// The first pass removes nobody, because count is still 0; from the second on, other objects with
// the tag go. A fresh copy therefore cannot remove the established player in its own first pass.
void SoundManager::AfterSceneLoad() {
  if (count > 0) {
    for (GameObject* other : world().FindGameObjectsWithTag("SoundManager")) {
      // The search goes by tag and can return this very object, which must survive.
      if (other == &gameObject()) continue;
      log::Info("sound manager: removing the newer " + other->name());
      world().Destroy(other);
    }
  }
  ++count;
  // Only music meant to carry on across scenes keeps playing.
  for (GameObject* child : transform().children()) {
    // The tag sits on the child that holds the source, so music is kept by tagging its child
    // object.
    if (child->tag() == "DontDestroyMusic") continue;
    if (AudioSource* source = child->GetComponent<AudioSource>()) source->Stop();
  }
}

// Does not look at canPlaySound, so a running sound can still be ended after the switch is turned
// off.
void SoundManager::Stop(const Ref<AudioSource>& source) {
  if (AudioSource* s = source.Get()) s->Stop();
}

// The switch is read only at the start of a sound: turning it off does not end one that is already
// playing. An unset source is skipped.
void SoundManager::Play(const Ref<AudioSource>& source) {
  if (!canPlaySound) return;
  if (AudioSource* s = source.Get()) s->Play();
}

// The operations below differ only in their source. Names do not always match: PlayDrinkMilkSound
// uses MilkDrinkSound, PlayBellySound uses TouchOnBellySound and PlayTickSound uses TikSound.
void SoundManager::PlayPowderSound() { Play(PowderSound); }
void SoundManager::PlayBabyMouthPieceSound() { Play(BabyMouthPieceSound); }
void SoundManager::PlayDrinkMilkSound() { Play(MilkDrinkSound); }
void SoundManager::PlayButtonSound() { Play(ButtonSound); }
void SoundManager::PlayJuiceDrinkSound() { Play(JuiceDrinkSound); }
void SoundManager::PlayAppleEatSound() { Play(AppleEatSound); }
void SoundManager::PlayBellySound() { Play(TouchOnBellySound); }
void SoundManager::PlayTickSound() { Play(TikSound); }
void SoundManager::PlayBackgroundMusic() { Play(BackGroundMusic); }
void SoundManager::PlayBabyLaughShortSound() { Play(BabyLaughShortSound); }
void SoundManager::PlayDeliciousVoiceSound() { Play(DeliciousVoiceSound); }
void SoundManager::PlayMixtureMachineSound() { Play(MixtureMachineSound); }
void SoundManager::PlayTubeSound() { Play(TubeSound); }
void SoundManager::PlayOxygenSound() { Play(OxygenSound); }
void SoundManager::PlayChildrenWOWSound() { Play(ChildrenWOWSound); }
void SoundManager::PlayHeartBeatSound() { Play(HeartBeatSound); }
void SoundManager::PlayJuicePourSound() { Play(JuicePourSound); }
void SoundManager::PlaySoHungryVoiceSound() { Play(SoHungryVoiceSound); }
void SoundManager::PlayMedicinePillSound() { Play(MedicinePillSound); }

// Sets the clip before playing, so it cannot go through Play alone. With no clips in Laugh nothing
// is played, not even a clip the source already has.
void SoundManager::PlayBabyLaughSound() {
  if (!canPlaySound) return;
  if (AudioSource* s = BabyLaughSound.Get(); s && !Laugh.empty()) {
    // Relies on Range leaving out its upper bound: three clips give index 0, 1 or 2. The same clip
    // may come up twice in a row.
    s->clip = Laugh[static_cast<size_t>(world().random().Range(0, static_cast<int>(Laugh.size())))];
    s->Play();
  }
}

void SoundManager::PlayBabyCrySound() {
  if (!canPlaySound) return;
  if (AudioSource* s = BabyCrySound.Get(); s && !Cry.empty()) {
    s->clip = Cry[static_cast<size_t>(world().random().Range(0, static_cast<int>(Cry.size())))];
    s->Play();
  }
}

// Passes 9 for ten beeps, because the countdown includes 0. Each call starts its own run and does
// not end an earlier one.
void SoundManager::PlayUltraSonoSound() {
  if (canPlaySound) StartRoutine(PlayUltraSonoContinuously(kUltrasoundBeeps - 1));
}

// Counts down to 0, one beep a count; the switch is not looked at again once the run has begun.
Routine SoundManager::PlayUltraSonoContinuously(int32_t beeps) {
  // Counts 9, 8, down to 0. At half a second apart the last beep comes about 4.5 seconds after the
  // first, and the routine ends one wait later.
  for (int32_t left = beeps; left >= 0; --left) {
    // Looked up again for each beep, since the source may have gone during the wait.
    if (AudioSource* s = UltraSonoSound.Get()) s->Play();
    log::Info("ultrasound beep " + std::to_string(left));
    co_await WaitForSeconds{kUltrasoundInterval};
  }
}

void SoundManager::PlayRhymesSound(int32_t Number) {
  if (!canPlaySound || Rhymes.empty()) return;
  RhymesClipCount += Number;
  const auto n = static_cast<int32_t>(Rhymes.size());
  // Steps past an end land on the opposite end and are not carried over. With three rhymes, 2 plus
  // 1 gives 3 and becomes 0, while 0 minus 1 gives -1 and becomes 2.
  if (RhymesClipCount >= n) RhymesClipCount = 0;
  if (RhymesClipCount < 0) RhymesClipCount = n - 1;
  // The index has already moved, so the picture below changes even when there is no source to
  // play.
  if (AudioSource* s = RhymesSound.Get()) {
    s->clip = Rhymes[static_cast<size_t>(RhymesClipCount)];
    s->Play();
  }
  GameObject* photo = world().FindWithTag("RhymesPhoto");
  SpriteRenderer* r = photo ? photo->GetComponent<SpriteRenderer>() : nullptr;
  // RhymesPhoto may be shorter than Rhymes; a rhyme without a picture leaves the previous one
  // showing.
  if (r && static_cast<size_t>(RhymesClipCount) < RhymesPhoto.size()) r->sprite = RhymesPhoto[static_cast<size_t>(RhymesClipCount)];
}

}  // namespace tf::game
