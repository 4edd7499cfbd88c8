/*
 * Builds the game's sounds as synth recipes: lists of tone, noise and FM layers, each with a
 * start, a length, a volume and an envelope. Small helpers make single layers, a maker function
 * per sound puts them together, and the kRecipes table pairs each maker with its name. All, Recipe
 * and Register work from that table, so a sound added there reaches listing, lookup and the audio
 * system together. The music loops are cut to whole bars, while the noise beds run longer than
 * their loop and are cross-faded.
 */
#include "game/shell/sound_recipes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/audio/synth.h"

namespace tf::game::sounds {
namespace {

// Percussive hits open in a couple of milliseconds (no click) and ring out; tones breathe in.
constexpr Envelope kPluck{0.003f, 0.06f, 0.35f, 0.08f};
constexpr Envelope kTap{0.002f, 0.02f, 0.3f, 0.03f};
constexpr Envelope kBell{0.003f, 0.3f, 0.25f, 0.5f};
constexpr Envelope kSoft{0.03f, 0.15f, 0.7f, 0.3f};
constexpr Envelope kBed{0.01f, 0.01f, 1.0f, 0.01f};  // loop beds: the cross-fade makes the seam

// Equal temperament from note 69 at 440 Hz: 12 notes down halves the frequency, so 57 gives 220 Hz
// and 45 gives 110 Hz.
float Midi(int note) { return 440.0f * std::pow(2.0f, (static_cast<float>(note) - 69.0f) / 12.0f); }

// Callers pass 0 as endHz for a note that holds its pitch, and a frequency for one that slides.
ToneLayer Tone(Waveform wave, float hz, float endHz, float start, float duration, float volume, Envelope env) {
  ToneLayer l;
  l.wave = wave;
  l.frequency = hz;
  l.endFrequency = endHz;
  l.start = start;
  l.duration = duration;
  l.volume = volume;
  l.envelope = env;
  return l;
}

// Noise is coloured by lowPass alone: a lower cut-off sounds darker.
ToneLayer Noise(float start, float duration, float volume, float lowPass, Envelope env) {
  ToneLayer l = Tone(Waveform::Noise, 1, 0, start, duration, volume, env);
  l.lowPass = lowPass;
  return l;
}

// The index sets how bright the tone is, and moving it to a lower indexEnd makes the note mellow
// as it rings. Whole ratios sound like pitched notes; ratios such as 1.41 or 2.76 give the clang
// of struck things.
ToneLayer Fm(float hz, float start, float duration, float volume, float ratio, float index, float indexEnd,
             Envelope env) {
  ToneLayer l = Tone(Waveform::Sine, hz, 0, start, duration, volume, env);
  l.fmRatio = ratio;
  l.fmIndex = index;
  l.fmIndexEnd = indexEnd;
  return l;
}

ToneLayer Filtered(ToneLayer l, float lowPass) {
  l.lowPass = lowPass;
  return l;
}

// A silent layer that fixes a loop's length to whole bars.
ToneLayer Bars(float seconds) { return Tone(Waveform::Sine, 1, 0, 0, seconds, 0, kBed); }

// Loops: every note ends by the loop's end, so the clip runs on into its start with no seam.
constexpr float kLoop = 8.0f;  // four bars at 120 beats a minute
// Half a second a beat, so four bars of four beats fill the 8 seconds of kLoop; change one and the
// other must follow.
constexpr float kBeat = 0.5f;

// Trims a note to the loop's end and drops one that would start at or after it. The last marimba
// note in JungleLoop starts at 7.75 s and asks for 0.4 s, so it gets 0.25 s.
void Add(SynthRecipe& r, ToneLayer l) {
  l.duration = std::min(l.duration, kLoop - l.start);
  if (l.duration > 0) r.layers.push_back(l);
}

SynthRecipe JungleLoop() {
  SynthRecipe r;
  r.layers.push_back(Bars(kLoop));
  // A minor, F, C, G; marimba over a round bass, log drum and shaker.
  const std::array<int, 4> roots{45, 41, 48, 43};
  // The chords are voiced close together (C has its G at the bottom), so the pad moves by small
  // steps from bar to bar.
  const std::array<std::array<int, 3>, 4> chords{{{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}}};
  // Eighth notes of the marimba per bar; 0 rests.
  const std::array<std::array<int, 8>, 4> melody{{{69, 0, 72, 74, 76, 0, 74, 72},
                                                  {69, 0, 72, 0, 74, 72, 69, 0},
                                                  {76, 0, 79, 76, 74, 0, 72, 74},
                                                  {74, 0, 71, 0, 67, 69, 71, 0}}};
  for (int bar = 0; bar < 4; ++bar) {
    // Bars are 2 seconds long: bar 2 starts at 4 s.
    const float t0 = bar * 4 * kBeat;
    for (float beat : {0.0f, 2.0f, 2.5f})
      Add(r, Filtered(Tone(Waveform::Triangle, Midi(roots[bar]), 0, t0 + beat * kBeat, 0.42f, 0.5f,
                           {0.008f, 0.1f, 0.6f, 0.12f}),
                      700));
    for (int n : chords[bar])
      Add(r, Tone(Waveform::Triangle, Midi(n), 0, t0, 4 * kBeat, 0.05f, {0.35f, 0.3f, 0.7f, 0.6f}));
    // Eight eighth notes of 0.25 s; the shaker is louder on the odd ones, which fall between the
    // beats.
    for (int e = 0; e < 8; ++e) {
      const float t = t0 + e * kBeat / 2;
      if (melody[bar][e] != 0) Add(r, Fm(Midi(melody[bar][e]), t, 0.4f, 0.3f, 4.0f, 2.2f, 0.0f, {0.003f, 0.25f, 0.05f, 0.1f}));
      Add(r, Noise(t, 0.05f, e % 2 ? 0.09f : 0.05f, 7000, kTap));
    }
    for (float beat : {0.0f, 1.5f, 3.0f})
      Add(r, Tone(Waveform::Sine, 120, 75, t0 + beat * kBeat, 0.25f, 0.45f, kPluck));
  }
  r.peak = 0.7f;
  return r;
}

SynthRecipe CityLoop() {
  SynthRecipe r;
  r.layers.push_back(Bars(kLoop));
  // D minor 7, B flat major 7, G minor 7, A 7: electric piano, a walking bass and a light kit.
  const std::array<int, 4> roots{38, 46, 43, 45};
  const std::array<std::array<int, 4>, 4> chords{{{62, 65, 69, 72}, {58, 62, 65, 69}, {55, 58, 62, 65}, {57, 61, 64, 67}}};
  for (int bar = 0; bar < 4; ++bar) {
    const float t0 = bar * 4 * kBeat;
    // The first chord of the bar is held for 1.2 s and so rings on under the second, which comes
    // at 0.75 s.
    for (float beat : {0.0f, 1.5f, 3.0f})
      for (int n : chords[bar])
        Add(r, Fm(Midi(n), t0 + beat * kBeat, beat == 0 ? 1.2f : 0.6f, 0.14f, 1.0f, 1.6f, 0.3f, {0.005f, 0.4f, 0.35f, 0.25f}));
    for (int e = 0; e < 8; ++e) {
      // Semitones above the root: a fifth on eighths 3 and 7, an octave on 5. Over root 38 the bar
      // runs 38, 38, 38, 45, 38, 50, 38, 45.
      const int step = (e == 3 || e == 7) ? 7 : (e == 5 ? 12 : 0);
      Add(r, Filtered(Tone(Waveform::Saw, Midi(roots[bar] + step), 0, t0 + e * kBeat / 2, 0.22f, 0.35f,
                           {0.005f, 0.08f, 0.5f, 0.06f}),
                      600));
      Add(r, Noise(t0 + e * kBeat / 2, 0.03f, e % 2 ? 0.1f : 0.05f, 9000, kTap));
    }
    // The low drum falls on the first and third beats, and the noise hit below answers on the
    // second and fourth.
    for (float beat : {0.0f, 2.0f}) Add(r, Tone(Waveform::Sine, 130, 45, t0 + beat * kBeat, 0.22f, 0.8f, kPluck));
    for (float beat : {1.0f, 3.0f}) Add(r, Noise(t0 + beat * kBeat, 0.14f, 0.35f, 3500, {0.002f, 0.04f, 0.3f, 0.08f}));
  }
  r.peak = 0.7f;
  return r;
}

SynthRecipe UnderwaterBed() {
  SynthRecipe r;
  // The extra 1.5 s is what the cross-fade uses up: 9.5 s of noise leaves an 8 s loop. The bubbles
  // lie between 1.8 s and 7.37 s, clear of the first 1.5 s and the last.
  const float length = kLoop + 1.5f;
  r.loopCrossfade = 1.5f;
  r.layers = {Noise(0, length, 1.0f, 160, kBed), Noise(0, length, 0.12f, 900, kBed)};
  // A few bubbles rise past, away from the seam.
  for (float t : {1.8f, 2.05f, 2.2f, 4.1f, 5.6f, 5.72f, 5.9f, 7.3f})
    r.layers.push_back(Tone(Waveform::Sine, 380, 1100, t, 0.07f, 0.06f, {0.005f, 0.02f, 0.6f, 0.03f}));
  r.peak = 0.5f;
  return r;
}

SynthRecipe SurfaceBed() {
  SynthRecipe r;
  const float length = kLoop + 1.5f;
  r.loopCrossfade = 1.5f;
  r.layers = {Noise(0, length, 0.25f, 2200, kBed)};  // the breeze
  // Waves swell and wash out, overlapping.
  for (float t : {-1.0f, 1.4f, 3.8f, 6.2f, 8.6f}) {
    // The wave at -1 is already under way when the clip begins: it starts at 0 and keeps 2.2 of
    // its 3.2 seconds. The one at 8.6 is cut to the 0.9 s that remain.
    const float start = std::max(t, 0.0f);
    const float duration = std::min(3.2f - (start - t), length - start);
    r.layers.push_back(Noise(start, duration, 1.0f, 450, {1.1f, 0.8f, 0.45f, 1.1f}));
    // The brighter wash follows each swell by 0.6 s and is held to the clip's end: for the wave at
    // 8.6 it lasts 0.3 s. The max keeps the length from going negative if a wave is placed later
    // still.
    r.layers.push_back(Noise(start + 0.6f, std::max(0.0f, std::min(2.2f, length - start - 0.6f)), 0.3f, 4500,
                             {0.4f, 0.6f, 0.3f, 1.0f}));
  }
  r.peak = 0.45f;
  return r;
}

using Maker = SynthRecipe (*)();

// Two snaps of noise 0.06 s apart, the second darker, over a falling growl.
SynthRecipe MakeBite() {
  SynthRecipe r;
  r.layers = {Noise(0, 0.09f, 1.0f, 2200, {0.002f, 0.03f, 0.25f, 0.04f}),
              Noise(0.06f, 0.08f, 0.8f, 1400, {0.002f, 0.03f, 0.25f, 0.04f}),
              Filtered(Tone(Waveform::Saw, 220, 70, 0, 0.12f, 0.6f, kPluck), 1200),
              Tone(Waveform::Sine, 900, 300, 0, 0.03f, 0.3f, {0.002f, 0.01f, 0.3f, 0.015f})};
  r.peak = 0.85f;
  return r;
}

SynthRecipe MakeHit() {
  SynthRecipe r;
  r.layers = {Tone(Waveform::Sine, 160, 50, 0, 0.25f, 1.0f, {0.002f, 0.08f, 0.3f, 0.12f}),
              Noise(0, 0.1f, 0.8f, 1200, {0.002f, 0.03f, 0.2f, 0.05f}),
              Fm(320, 0, 0.12f, 0.25f, 1.41f, 3.0f, 0.0f, kPluck)};
  r.peak = 0.9f;
  return r;
}

SynthRecipe MakeKill() {
  SynthRecipe r;
  r.layers = {Tone(Waveform::Sine, 120, 40, 0, 0.4f, 1.0f, {0.002f, 0.12f, 0.35f, 0.2f}),
              Fm(440, 0, 0.45f, 0.4f, 2.0f, 2.0f, 0.0f, {0.005f, 0.15f, 0.4f, 0.2f}),
              Noise(0, 0.5f, 0.5f, 600, {0.005f, 0.2f, 0.3f, 0.25f})};
  // Fm takes no end pitch, so the fall from 440 to 220 Hz is set here. The index counts on the FM
  // layer staying second in the list above.
  r.layers[1].endFrequency = 220;
  for (float t : {0.15f, 0.25f, 0.38f, 0.5f})
    r.layers.push_back(Tone(Waveform::Sine, 350, 900, t, 0.08f, 0.25f, {0.004f, 0.02f, 0.6f, 0.04f}));
  r.peak = 0.9f;
  return r;
}

SynthRecipe MakeHurt() {
  SynthRecipe r;
  // Kept in a variable because the vibrato has to be set on it before it is copied into the list.
  ToneLayer cry = Filtered(Tone(Waveform::Triangle, 300, 150, 0, 0.3f, 0.8f, {0.005f, 0.05f, 0.6f, 0.12f}), 1500);
  cry.vibratoRate = 18;
  cry.vibratoDepth = 0.06f;
  r.layers = {cry, Noise(0, 0.12f, 0.5f, 900, kPluck)};
  r.peak = 0.8f;
  return r;
}

SynthRecipe MakeEat() {
  SynthRecipe r;
  r.layers = {Noise(0, 0.08f, 1.0f, 1800, {0.002f, 0.03f, 0.3f, 0.04f}),
              Noise(0.16f, 0.08f, 1.0f, 1600, {0.002f, 0.03f, 0.3f, 0.04f}),
              Tone(Waveform::Sine, 300, 110, 0.3f, 0.2f, 0.8f, {0.01f, 0.05f, 0.7f, 0.08f})};
  r.peak = 0.8f;
  return r;
}

// The second note is a fifth higher (88 to 95) and enters while the first still sounds.
SynthRecipe MakePickup() {
  SynthRecipe r;
  r.layers = {Fm(Midi(88), 0, 0.18f, 0.6f, 3.0f, 2.0f, 0.2f, {0.003f, 0.1f, 0.3f, 0.08f}),
              Fm(Midi(95), 0.08f, 0.35f, 0.6f, 3.0f, 2.0f, 0.2f, {0.003f, 0.1f, 0.3f, 0.15f})};
  r.peak = 0.7f;
  return r;
}

SynthRecipe MakeCheckpoint() {
  SynthRecipe r;
  r.layers = {Fm(Midi(84), 0, 1.0f, 0.5f, 3.5f, 4.0f, 0.5f, kBell),
              Fm(Midi(91), 0.12f, 0.95f, 0.45f, 3.5f, 4.0f, 0.5f, kBell),
              Tone(Waveform::Sine, Midi(72), 0, 0, 1.0f, 0.3f, kSoft)};
  r.peak = 0.75f;
  return r;
}

SynthRecipe MakeSuccess() {
  SynthRecipe r;
  // The notes of a C major chord, played one by one 0.12 s apart; the top C then lands at 0.36 s,
  // together with the whole chord held beneath it.
  const std::array<int, 3> rise{72, 76, 79};
  for (size_t i = 0; i < rise.size(); ++i)
    r.layers.push_back(Fm(Midi(rise[i]), 0.12f * static_cast<float>(i), 0.3f, 0.5f, 2.0f, 1.5f, 0.3f, kPluck));
  r.layers.push_back(Fm(Midi(84), 0.36f, 1.3f, 0.55f, 2.0f, 1.8f, 0.2f, {0.004f, 0.25f, 0.45f, 0.6f}));
  for (int n : rise) r.layers.push_back(Tone(Waveform::Sine, Midi(n), 0, 0.36f, 1.4f, 0.3f, {0.02f, 0.2f, 0.7f, 0.7f}));
  r.peak = 0.85f;
  return r;
}

SynthRecipe MakeFailure() {
  SynthRecipe r;
  const Envelope e{0.01f, 0.1f, 0.7f, 0.2f};
  // G, E flat and C step down a minor chord, each of the first two overlapping the next by 0.05 s;
  // the last is doubled an octave lower.
  r.layers = {Filtered(Tone(Waveform::Saw, Midi(67), 0, 0, 0.35f, 0.5f, e), 1400),
              Filtered(Tone(Waveform::Saw, Midi(63), 0, 0.3f, 0.35f, 0.5f, e), 1400),
              Filtered(Tone(Waveform::Saw, Midi(60), 0, 0.6f, 0.9f, 0.5f, {0.01f, 0.1f, 0.7f, 0.5f}), 1200),
              Filtered(Tone(Waveform::Triangle, Midi(48), 0, 0.6f, 0.9f, 0.6f, {0.01f, 0.1f, 0.7f, 0.5f}), 800)};
  // Layer 2 is the final saw note; only that one wavers, so reordering the list would move the
  // effect.
  r.layers[2].vibratoRate = 5;
  r.layers[2].vibratoDepth = 0.01f;
  r.peak = 0.75f;
  return r;
}

SynthRecipe MakeUiPress() {
  SynthRecipe r;
  r.layers = {Tone(Waveform::Sine, 1100, 700, 0, 0.05f, 0.7f, {0.002f, 0.015f, 0.4f, 0.025f}),
              Noise(0, 0.012f, 0.25f, 5000, {0.002f, 0.003f, 0.3f, 0.006f})};
  r.peak = 0.6f;
  return r;
}

// Water pushed aside and nothing met: two soft noise sweeps, brighter then darker, no thud.
SynthRecipe MakeSwish() {
  SynthRecipe r;
  r.layers = {Noise(0, 0.16f, 0.7f, 3200, {0.04f, 0.05f, 0.6f, 0.07f}),
              Noise(0.05f, 0.16f, 0.8f, 1300, {0.03f, 0.05f, 0.6f, 0.08f})};
  r.peak = 0.5f;
  return r;
}

SynthRecipe MakeWood() {
  SynthRecipe r;
  r.layers = {Tone(Waveform::Sine, 220, 180, 0, 0.15f, 0.7f, kPluck), Noise(0, 0.05f, 0.6f, 2500, kTap),
              Fm(440, 0, 0.12f, 0.3f, 2.3f, 1.5f, 0.0f, kPluck)};
  r.peak = 0.8f;
  return r;
}

// Both FM layers use uneven ratios and ring for half a second or more, where MakeWood dies away
// within 0.15 s.
SynthRecipe MakeMetal() {
  SynthRecipe r;
  r.layers = {Fm(520, 0, 0.6f, 0.6f, 2.76f, 5.0f, 0.5f, {0.002f, 0.1f, 0.3f, 0.4f}),
              Fm(780, 0, 0.5f, 0.3f, 3.1f, 4.0f, 0.3f, {0.002f, 0.1f, 0.3f, 0.35f}), Noise(0, 0.04f, 0.4f, 4000, kTap)};
  r.peak = 0.8f;
  return r;
}

SynthRecipe MakeRustle() {
  SynthRecipe r;
  r.layers = {Noise(0, 0.3f, 1.0f, 4500, {0.03f, 0.1f, 0.5f, 0.15f}),
              Noise(0.08f, 0.25f, 0.8f, 2500, {0.03f, 0.08f, 0.5f, 0.12f})};
  r.peak = 0.6f;
  return r;
}

SynthRecipe MakeCrash() {
  SynthRecipe r;
  r.layers = {Noise(0, 0.9f, 1.0f, 900, {0.002f, 0.3f, 0.3f, 0.5f}),
              Tone(Waveform::Sine, 90, 35, 0, 0.6f, 0.9f, {0.002f, 0.2f, 0.4f, 0.3f}),
              Fm(300, 0, 0.5f, 0.3f, 2.76f, 4.0f, 0.0f, {0.002f, 0.1f, 0.3f, 0.3f})};
  r.peak = 0.9f;
  return r;
}

struct Entry {
  std::string_view name;
  Maker make;
};

// The count must match the rows: with too few, the rest would hold a null maker, which Register
// would call. The first row is also the one Register tests for.
const std::array<Entry, 19> kRecipes{{
    {Bite, MakeBite},         {Hit, MakeHit},         {Kill, MakeKill},         {Hurt, MakeHurt},
    {Eat, MakeEat},           {Pickup, MakePickup},   {Checkpoint, MakeCheckpoint}, {Success, MakeSuccess},
    {Failure, MakeFailure},   {UiPress, MakeUiPress}, {Wood, MakeWood},         {Metal, MakeMetal},
    {Rustle, MakeRustle},     {Crash, MakeCrash},     {Underwater, UnderwaterBed}, {Surface, SurfaceBed},
    {JungleMusic, JungleLoop}, {CityMusic, CityLoop}, {Swish, MakeSwish},
}};

// Copied from the table, so names keep its order and need no second list.
const std::array<std::string_view, kRecipes.size()> kNames = [] {
  std::array<std::string_view, kRecipes.size()> names{};
  for (size_t i = 0; i < kRecipes.size(); ++i) names[i] = kRecipes[i].name;
  return names;
}();

}  // namespace

std::span<const std::string_view> All() { return kNames; }

// Builds the recipe afresh on each call; for an unknown name it returns false and leaves out
// untouched.
bool Recipe(std::string_view name, SynthRecipe& out) {
  for (const Entry& e : kRecipes)
    if (e.name == name) {
      out = e.make();
      return true;
    }
  return false;
}

void Register(AudioSystem& audio) {
  // The sounds are added as one set, so the first name stands for them all and a second call does
  // nothing. Adding that name elsewhere beforehand would keep the rest from being registered.
  if (audio.Knows(kRecipes.front().name)) return;
  for (const Entry& e : kRecipes) audio.AddRecipe(std::string(e.name), e.make());
}

}  // namespace tf::game::sounds
