#pragma once
// Sounds made from recipes instead of files: layers of simple waves (sine, square, saw, triangle,
// noise) with an attack-decay-sustain-release envelope, an optional pitch sweep, vibrato, simple
// FM and a low-pass, laid over one another in time (chords, jingles, short melodies). A recipe
// meant to loop cross-fades its tail into its head, so the seam does not click. A few named
// presets cover the engine's demos; a game registers its own recipes with the audio system.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace tf {

enum class Waveform { Sine, Square, Saw, Triangle, Noise };

/// Levels over one layer's duration; the release is the last part of the duration.
struct Envelope {
  float attack = 0.01f;   // seconds from 0 to full
  float decay = 0.05f;    // seconds from full to sustain
  float sustain = 0.7f;   // level 0..1
  float release = 0.05f;  // seconds from sustain to 0 at the end
};

struct ToneLayer {
  Waveform wave = Waveform::Sine;
  float frequency = 440;     // Hz at the start
  float endFrequency = 0;    // Hz at the end (exponential sweep); 0 keeps `frequency`
  float start = 0;           // seconds into the clip
  float duration = 0.2f;     // seconds, release included
  float volume = 0.5f;       // 0..1
  Envelope envelope;
  float vibratoRate = 0;     // Hz
  float vibratoDepth = 0;    // fraction of the frequency
  float lowPass = 0;         // cut-off in Hz for a two-pole filter; 0 for none (softens noise)
  float fmRatio = 0;         // FM: modulator frequency as a multiple of the carrier's; 0 for none
  float fmIndex = 0;         // FM: modulation depth in radians at the start of the layer
  float fmIndexEnd = -1;     // FM: depth at the end (bells brighten then mellow); below 0 keeps fmIndex
};

struct SynthRecipe {
  std::vector<ToneLayer> layers;
  /// For loops: the last `loopCrossfade` seconds are faded into the first ones and cut off, so
  /// the clip is that much shorter than its layers and its end runs smoothly into its start.
  float loopCrossfade = 0;
  /// When above 0, the clip is scaled so its loudest sample has this level (filtered noise keeps
  /// only a little of its level, so layers are balanced by their volumes and the whole by this).
  float peak = 0;
  /// Seconds of the rendered clip: until the last layer ends, less the loop's cross-fade.
  float Length() const;
};

/// Renders a recipe to a mono clip; noise is drawn from `seed`, so the same recipe gives the same clip.
std::shared_ptr<AudioClip> Synthesize(const SynthRecipe& recipe, std::string name, int sampleRate = kMixRate,
                                      uint32_t seed = 1);

/// A built-in recipe: "beep", "click", "coin", "bite", "splash", "cry", "laugh", "hit", "chord",
/// "whoosh", "pop"; for the baby-care stage "cry-sob", "cry-whimper", "laugh-giggle", "laugh-coo",
/// "ultrasound", "powder", "milk-drink", "dummy" and the tunes "rhyme-stars", "rhyme-lullaby",
/// "rhyme-boat". False for other names.
bool PresetRecipe(std::string_view name, SynthRecipe& out);

}  // namespace tf
