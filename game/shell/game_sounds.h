#pragma once
// The scene's sound board: one object per scene plays the game's cues (bite, hit, kill, eat,
// pick-up, checkpoint, success, failure, hurt, button press) over its own source, keeps the
// ambience bed under or above the water and the music loop of the world being played. Gameplay
// code names a cue (`GameSounds::Play(world, Cue::Kill)`); which clip and how loud is scene data,
// with defaults that mix the built-in recipes (game/shell/sound_recipes.h) at sensible levels.
// Everything plays under the listener volume, so the main menu's sound switch silences it all.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf::game {

enum class Cue : uint8_t { Bite, Hit, Kill, Hurt, Eat, Pickup, Checkpoint, Success, Failure, UiPress, Miss };
inline constexpr size_t kCueCount = 11;

/// One cue: its clip and its level in the mix (0..1).
struct CueSound {
  AssetRef clip;
  float volume = 1;
  static void Describe(RecordBuilder<CueSound>& b);
};

class GameSounds : public Component {
  TF_COMPONENT(GameSounds, Component)
 public:
  GameSounds();

  CueSound bite, hit, kill, hurt, eat, pickup, checkpoint, success, failure, uiPress;
  /// A bite that met nothing: a swish of water.
  CueSound miss;
  /// The music loop of each world (0 jungle, 1 city); the scene says which world it is in
  /// `musicWorld`, as the level played, not the menu's last world choice, decides the world. An
  /// empty entry, or a world beyond the list, plays no music.
  std::vector<AssetRef> worldMusic;
  int32_t musicWorld = 0;
  float musicVolume = 0.25f;
  bool playMusic = true;
  /// The ambience beds, cross-faded as the listener crosses the water line.
  AssetRef underwaterAmbience, surfaceAmbience;
  float ambienceVolume = 0.3f;
  bool playAmbience = true;
  /// Height of the water line: the listener is under water below it.
  float waterLine = 60;
  /// Seconds a cross-fade between the beds takes.
  float ambienceFade = 0.6f;
  /// The same cue starting again within this many seconds is dropped (several hit objects landing
  /// in one frame would otherwise stack into one loud burst).
  float cueGap = 0.05f;

  static void Describe(ClassBuilder<GameSounds>& b);

  /// The board of `world`, or null (a scene without one plays no cues).
  static GameSounds* Of(World& world);
  /// Plays `cue` on the world's board; nothing without one.
  static void Play(World& world, Cue cue);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void PlayCue(Cue cue);
  const CueSound& SoundOf(Cue cue) const;
  /// The music this board plays for its world (empty for none).
  const AssetRef* MusicForWorld() const;
  /// Whether the listener was under water at the last update.
  bool listenerUnderwater() const { return under_; }
  AudioSource* musicSource() const { return music_.Get(); }
  AudioSource* underwaterSource() const { return underBed_.Get(); }
  AudioSource* surfaceSource() const { return surfaceBed_.Get(); }

 private:
  AudioSource* MakeSource(bool loop);
  bool ListenerUnderwater() const;

  Ref<AudioSource> cues_, music_, underBed_, surfaceBed_;
  std::array<double, kCueCount> lastStart_{};
  uint64_t clicksSeen_ = 0;
  bool under_ = false;
  float underMix_ = 0;  // 0 surface bed only .. 1 underwater bed only
};

}  // namespace tf::game
