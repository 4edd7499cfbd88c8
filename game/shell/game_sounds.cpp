#include "game/shell/game_sounds.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"
#include "game/shell/settings_keys.h"
#include "game/shell/sound_recipes.h"
#include "game/util/latest_instance.h"

namespace tf::game {

TF_REGISTER_COMPONENT(GameSounds);

namespace {

CueSound Sound(std::string_view clip, float volume) {
  CueSound s;
  s.clip.name = std::string(clip);
  s.volume = volume;
  return s;
}

AssetRef Asset(std::string_view name) {
  AssetRef a;
  a.name = std::string(name);
  return a;
}

}  // namespace

void CueSound::Describe(RecordBuilder<CueSound>& b) { b.Field("clip", &CueSound::clip).Field("volume", &CueSound::volume); }

// The mix: the cues that tell the player something went right or wrong sit on top, the bite the
// player hears most often a little lower, the button press and the beds well under the action.
// A kill lands with its hit and the next bite over the music and the bed, so the levels leave
// room for those to sum without clipping. A missed bite's swish stays under the bite itself.
GameSounds::GameSounds()
    : bite(Sound(sounds::Bite, 0.4f)),
      hit(Sound(sounds::Hit, 0.5f)),
      kill(Sound(sounds::Kill, 0.6f)),
      hurt(Sound(sounds::Hurt, 0.45f)),
      eat(Sound(sounds::Eat, 0.5f)),
      pickup(Sound(sounds::Pickup, 0.45f)),
      checkpoint(Sound(sounds::Checkpoint, 0.55f)),
      success(Sound(sounds::Success, 0.6f)),
      failure(Sound(sounds::Failure, 0.6f)),
      uiPress(Sound(sounds::UiPress, 0.35f)),
      miss(Sound(sounds::Swish, 0.3f)),
      worldMusic{Asset(sounds::JungleMusic), Asset(sounds::CityMusic)},
      underwaterAmbience(Asset(sounds::Underwater)),
      surfaceAmbience(Asset(sounds::Surface)) {}

void GameSounds::Describe(ClassBuilder<GameSounds>& b) {
  b.Field("bite", &GameSounds::bite)
      .Field("hit", &GameSounds::hit)
      .Field("kill", &GameSounds::kill)
      .Field("hurt", &GameSounds::hurt)
      .Field("eat", &GameSounds::eat)
      .Field("pickup", &GameSounds::pickup)
      .Field("checkpoint", &GameSounds::checkpoint)
      .Field("success", &GameSounds::success)
      .Field("failure", &GameSounds::failure)
      .Field("uiPress", &GameSounds::uiPress)
      .Field("miss", &GameSounds::miss)
      .Field("worldMusic", &GameSounds::worldMusic)
      .Field("musicWorld", &GameSounds::musicWorld)
      .Field("musicVolume", &GameSounds::musicVolume)
      .Field("playMusic", &GameSounds::playMusic)
      .Field("underwaterAmbience", &GameSounds::underwaterAmbience)
      .Field("surfaceAmbience", &GameSounds::surfaceAmbience)
      .Field("ambienceVolume", &GameSounds::ambienceVolume)
      .Field("playAmbience", &GameSounds::playAmbience)
      .Field("waterLine", &GameSounds::waterLine)
      .Field("ambienceFade", &GameSounds::ambienceFade)
      .Field("cueGap", &GameSounds::cueGap);
}

GameSounds* GameSounds::Of(World& world) { return LatestInstance<GameSounds>::Get(world); }

void GameSounds::Play(World& world, Cue cue) {
  if (GameSounds* board = Of(world)) board->PlayCue(cue);
}

void GameSounds::Awake() {
  LatestInstance<GameSounds>::Set(world(), this);
  sounds::Register(AudioSystem::Of(world()));
  lastStart_.fill(-1e9);
  // Presses made before this scene's board existed (the one that loaded it) are not this board's.
  if (const UiSystem* ui = world().GetSystem<UiSystem>()) clicksSeen_ = ui->clickCount();
}

AudioSource* GameSounds::MakeSource(bool loop) {
  auto* source = gameObject().AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->loop = loop;
  return source;
}

void GameSounds::Start() {
  cues_ = MakeSource(false);
  if (playMusic) {
    if (const AssetRef* music = MusicForWorld()) {
      music_ = MakeSource(true);
      music_->clip = *music;
      music_->volume = musicVolume;
      music_->bus = AudioBus::Music;  // the player's music volume
      music_->Play();
    }
  }
  if (playAmbience) {
    under_ = ListenerUnderwater();
    underMix_ = under_ ? 1.0f : 0.0f;
    underBed_ = MakeSource(true);
    surfaceBed_ = MakeSource(true);
    underBed_->clip = underwaterAmbience;
    surfaceBed_->clip = surfaceAmbience;
    underBed_->volume = ambienceVolume * underMix_;
    surfaceBed_->volume = ambienceVolume * (1 - underMix_);
    if (!underwaterAmbience.Empty()) underBed_->Play();
    if (!surfaceAmbience.Empty()) surfaceBed_->Play();
  }
}

void GameSounds::OnDestroy() {
  if (Of(world()) == this) LatestInstance<GameSounds>::Set(world(), nullptr);
}

const CueSound& GameSounds::SoundOf(Cue cue) const {
  switch (cue) {
    case Cue::Bite: return bite;
    case Cue::Hit: return hit;
    case Cue::Kill: return kill;
    case Cue::Hurt: return hurt;
    case Cue::Eat: return eat;
    case Cue::Pickup: return pickup;
    case Cue::Checkpoint: return checkpoint;
    case Cue::Success: return success;
    case Cue::Failure: return failure;
    case Cue::UiPress: return uiPress;
    case Cue::Miss: return miss;
  }
  return bite;
}

void GameSounds::PlayCue(Cue cue) {
  AudioSource* source = cues_.Get();
  const CueSound& sound = SoundOf(cue);
  if (!source || sound.clip.Empty() || !IsActiveAndEnabled()) return;
  const double now = world().time().unscaledTime();
  double& last = lastStart_[static_cast<size_t>(cue)];
  if (now - last < cueGap) return;
  last = now;
  source->PlayOneShot(sound.clip, std::clamp(sound.volume, 0.0f, 1.0f));
}

const AssetRef* GameSounds::MusicForWorld() const {
  const int32_t choice = musicWorld;
  if (choice < 0 || static_cast<size_t>(choice) >= worldMusic.size()) return nullptr;
  const AssetRef& music = worldMusic[static_cast<size_t>(choice)];
  return music.Empty() ? nullptr : &music;
}

bool GameSounds::ListenerUnderwater() const {
  // The ear is the game camera; while it is hidden (briefings, close-ups) the player stands in.
  const GameObject* ear = world().FindWithTag("MainCamera");
  if (!ear) ear = world().FindWithTag("Player");
  if (!ear) return under_;
  return ear->transform().position().y < waterLine;
}

void GameSounds::Update() {
  if (const UiSystem* ui = world().GetSystem<UiSystem>(); ui && ui->clickCount() != clicksSeen_) {
    clicksSeen_ = ui->clickCount();
    PlayCue(Cue::UiPress);
  }
  AudioSource* underBed = underBed_.Get();
  AudioSource* surfaceBed = surfaceBed_.Get();
  if (!underBed || !surfaceBed) return;
  under_ = ListenerUnderwater();
  // Fades on unscaled time: the beds carry on under the pause screen.
  const float step = ambienceFade > 0 ? world().time().unscaledDeltaTime() / ambienceFade : 1.0f;
  underMix_ = under_ ? std::min(1.0f, underMix_ + step) : std::max(0.0f, underMix_ - step);
  underBed->volume = ambienceVolume * underMix_;
  surfaceBed->volume = ambienceVolume * (1 - underMix_);
}

}  // namespace tf::game
