/*
 * Turns recipes into mono sample buffers. Synthesize renders the layers one by one, taking each
 * sample from WaveAt, filtering it, shaping it with EnvelopeAt and adding it to a shared buffer.
 * Only then does it fold the tail into the head for loops, scale to the peak and clamp, in that
 * order, because each step works on the result of the one before. PresetRecipe only describes
 * sounds; nothing is rendered until its recipe is passed to Synthesize.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace tf {
namespace {

constexpr double kTwoPi = 6.283185307179586;

// Level at t seconds into a layer. With attack 0.005, decay 0.02, sustain 0.8, release 0.03 and
// duration 0.15, the level is 0.9 at 0.015 s (halfway through the decay) and 0.4 at 0.135 s
// (halfway through the release). A zero attack or decay is never divided by here, since its branch
// cannot be reached.
float EnvelopeAt(const Envelope& e, float t, float duration) {
  if (t < 0 || t >= duration) return 0;
  float release = std::min(e.release, duration);
  float releaseStart = duration - release;
  float level;
  if (t < e.attack) level = t / e.attack;
  else if (t < e.attack + e.decay) level = 1.0f - (1.0f - e.sustain) * (t - e.attack) / e.decay;
  else level = e.sustain;
  if (t >= releaseStart && release > 0) {
    // Fade from wherever the envelope is at the start of the release.
    float atRelease = releaseStart < e.attack ? releaseStart / std::max(e.attack, 1e-6f)
                      : releaseStart < e.attack + e.decay
                          ? 1.0f - (1.0f - e.sustain) * (releaseStart - e.attack) / std::max(e.decay, 1e-6f)
                          : e.sustain;
    level = atRelease * (duration - t) / release;
  }
  return std::clamp(level, 0.0f, 1.0f);
}

// Phase is counted in cycles, not radians. Taking the floor also wraps negative phases, which FM
// can produce: -0.25 reads as 0.75. Noise ignores the phase and advances the caller's generator
// state instead.
float WaveAt(Waveform w, double phase, uint32_t& noise) {
  double frac = phase - std::floor(phase);
  switch (w) {
    case Waveform::Sine: return static_cast<float>(std::sin(kTwoPi * frac));
    case Waveform::Square: return frac < 0.5 ? 1.0f : -1.0f;
    case Waveform::Saw: return static_cast<float>(2.0 * frac - 1.0);
    case Waveform::Triangle: return static_cast<float>(frac < 0.5 ? 4.0 * frac - 1.0 : 3.0 - 4.0 * frac);
    case Waveform::Noise:
      noise = noise * 1664525u + 1013904223u;
      // The top 24 bits fit a float exactly and map to -1 up to just below 1.
      return static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
  }
  return 0;
}

}  // namespace

// The cross-fade is held to half the layers' length: layers ending at 4 s with a cross-fade of 1
// give 3 s, and a cross-fade of 3 counts as 2 and gives 2 s. No layers give 0.
float SynthRecipe::Length() const {
  float end = 0;
  for (const ToneLayer& l : layers) end = std::max(end, l.start + std::max(l.duration, 0.0f));
  return std::max(0.0f, end - std::clamp(loopCrossfade, 0.0f, end / 2));
}

std::shared_ptr<AudioClip> Synthesize(const SynthRecipe& recipe, std::string name, int sampleRate, uint32_t seed) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate > 0 ? sampleRate : kMixRate;
  clip->channels = 1;
  const int rate = clip->sampleRate;
  // With the cross-fade cleared, Length gives the uncut length, which the buffer needs because the
  // tail must exist before it can be folded in.
  SynthRecipe whole = recipe;
  whole.loopCrossfade = 0;
  std::vector<float> out(static_cast<size_t>(std::ceil(whole.Length() * rate)), 0.0f);

  // One generator state runs through all the layers, so adding or reordering noise layers changes
  // the noise of those after them.
  uint32_t noise = seed;
  for (const ToneLayer& l : recipe.layers) {
    // A layer with no volume is skipped here but still counts in Length, so it can extend a clip
    // with silence.
    if (l.duration <= 0 || l.volume <= 0) continue;
    const size_t first = static_cast<size_t>(std::max(0.0f, l.start) * rate);
    const size_t count = static_cast<size_t>(l.duration * rate);
    const float endHz = l.endFrequency > 0 ? l.endFrequency : l.frequency;
    // The pitch moves by equal ratios: a sweep from 400 to 900 Hz passes 600 Hz, not 650, at its
    // midpoint.
    const double ratio = l.frequency > 0 ? endHz / l.frequency : 1.0;
    // The sweep is exponential: one multiplication per sample instead of a power.
    const double sweepStep = count > 0 ? std::pow(ratio, 1.0 / static_cast<double>(count)) : 1.0;
    // Share of the remaining distance each filter stage covers per sample; about 0.18 for a 1500
    // Hz cut-off at 48000 Hz.
    const float cut = l.lowPass > 0 ? 1.0f - std::exp(static_cast<float>(-kTwoPi) * l.lowPass / rate) : 1.0f;
    const float fmEnd = l.fmIndexEnd >= 0 ? l.fmIndexEnd : l.fmIndex;
    double hzBase = l.frequency;
    double phase = 0, modPhase = 0;
    float stage1 = 0, stage2 = 0;  // two one-pole stages: a gentler, rounder roll-off than one
    // The second test stops a layer that would run past the buffer, for instance one with a
    // negative start, which is moved to 0 while Length counts it as ending earlier.
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
      const float t = static_cast<float>(i) / rate;
      double hz = hzBase;
      // The sweep advances on its own variable, so the vibrato applied next never builds up in it.
      hzBase *= sweepStep;
      if (l.vibratoRate > 0) hz *= 1.0 + l.vibratoDepth * std::sin(kTwoPi * l.vibratoRate * t);
      double at = phase;
      if (l.fmRatio > 0 && l.wave != Waveform::Noise) {
        const float index = l.fmIndex + (fmEnd - l.fmIndex) * (t / l.duration);
        // The index is in radians, so it is divided by two pi to match a phase in cycles. It
        // shifts only the point being read; the carrier's own phase runs on undisturbed.
        at += index * std::sin(kTwoPi * modPhase) / kTwoPi;
        modPhase += hz * l.fmRatio / rate;
        modPhase -= std::floor(modPhase);
      }
      float s = WaveAt(l.wave, at, noise);
      phase += hz / rate;
      // Wrapping each sample keeps the phase small, so long layers don't lose precision.
      phase -= std::floor(phase);
      if (l.lowPass > 0) {
        stage1 += cut * (s - stage1);
        stage2 += cut * (stage1 - stage2);
        s = stage2;
      }
      out[first + i] += s * l.volume * EnvelopeAt(l.envelope, t, l.duration);
    }
  }
  // The same limit as in Length, so the head and tail never overlap.
  const size_t fade = static_cast<size_t>(std::clamp(recipe.loopCrossfade, 0.0f, whole.Length() / 2) * rate);
  if (fade > 0) {
    // Equal-power cross-fade of the tail into the head: noise beds keep their level over the seam.
    const size_t keep = out.size() - fade;
    for (size_t i = 0; i < fade; ++i) {
      const double x = (static_cast<double>(i) + 0.5) / static_cast<double>(fade);
      // With 100 samples and a fade of 20, out[0] becomes almost entirely out[80], the sample that
      // followed out[79], now the clip's last. That is what makes the seam continuous.
      out[i] = static_cast<float>(out[i] * std::sin(x * kTwoPi / 4) + out[keep + i] * std::cos(x * kTwoPi / 4));
    }
    out.resize(keep);
  }
  if (recipe.peak > 0) {
    float loudest = 0;
    for (float s : out) loudest = std::max(loudest, std::abs(s));
    // An all-silent clip has no level to scale and would divide by zero.
    if (loudest > 0) {
      const float gain = std::min(recipe.peak, 1.0f) / loudest;
      for (float& s : out) s *= gain;
    }
  }
  // Without a peak, overlapping layers can add up to more than 1.
  for (float& s : out) s = std::clamp(s, -1.0f, 1.0f);
  clip->samples = std::move(out);
  return clip;
}

// Writes only the layers: loopCrossfade and peak keep whatever the caller had in them, and the
// layers are emptied even when the name is unknown.
bool PresetRecipe(std::string_view name, SynthRecipe& out) {
  auto tone = [](Waveform w, float hz, float endHz, float start, float dur, float vol, Envelope env = {}) {
    ToneLayer l;
    l.wave = w;
    l.frequency = hz;
    l.endFrequency = endHz;
    l.start = start;
    l.duration = dur;
    l.volume = vol;
    l.envelope = env;
    return l;
  };
  const Envelope pluck{0.005f, 0.05f, 0.4f, 0.05f};
  const Envelope soft{0.05f, 0.1f, 0.6f, 0.2f};
  out.layers.clear();
  if (name == "beep") {
    out.layers = {tone(Waveform::Sine, 1000, 0, 0, 0.15f, 0.5f, {0.005f, 0.02f, 0.8f, 0.03f})};
  } else if (name == "click") {
    // The 1 Hz given to noise layers has no effect, as noise ignores the phase.
    out.layers = {tone(Waveform::Noise, 1, 0, 0, 0.02f, 0.5f, {0.001f, 0.005f, 0.3f, 0.01f}),
                  tone(Waveform::Square, 2000, 1200, 0, 0.015f, 0.2f, {0.001f, 0.004f, 0.3f, 0.008f})};
  } else if (name == "coin") {
    out.layers = {tone(Waveform::Square, 988, 0, 0, 0.08f, 0.25f, pluck),
                  tone(Waveform::Square, 1319, 0, 0.08f, 0.32f, 0.25f, {0.005f, 0.08f, 0.5f, 0.15f})};
  } else if (name == "bite") {
    ToneLayer crunch = tone(Waveform::Noise, 1, 0, 0, 0.12f, 0.6f, {0.002f, 0.03f, 0.3f, 0.05f});
    crunch.lowPass = 1500;
    out.layers = {crunch, tone(Waveform::Saw, 180, 80, 0, 0.1f, 0.35f, pluck)};
  } else if (name == "splash") {
    ToneLayer water = tone(Waveform::Noise, 1, 0, 0, 0.5f, 0.6f, {0.01f, 0.2f, 0.3f, 0.25f});
    water.lowPass = 3000;
    out.layers = {water, tone(Waveform::Sine, 300, 120, 0, 0.25f, 0.3f, pluck)};
  } else if (name == "cry") {
    ToneLayer wail = tone(Waveform::Saw, 620, 450, 0, 0.45f, 0.3f, soft);
    wail.vibratoRate = 6;
    wail.vibratoDepth = 0.04f;
    wail.lowPass = 2500;
    // The copy shares the first wail's envelope, vibrato and filter, and starts 0.05 s after it
    // ends.
    ToneLayer second = wail;
    second.start = 0.5f;
    second.frequency = 680;
    second.endFrequency = 420;
    second.duration = 0.6f;
    out.layers = {wail, second};
  } else if (name == "laugh") {
    for (int i = 0; i < 4; ++i) {
      ToneLayer ha = tone(Waveform::Triangle, 520 - 20.0f * i, 420 - 20.0f * i, 0.15f * i, 0.12f, 0.4f, pluck);
      ha.vibratoRate = 12;
      ha.vibratoDepth = 0.03f;
      out.layers.push_back(ha);
    }
  } else if (name == "hit") {
    ToneLayer thud = tone(Waveform::Noise, 1, 0, 0, 0.15f, 0.5f, {0.002f, 0.04f, 0.3f, 0.08f});
    thud.lowPass = 800;
    out.layers = {thud, tone(Waveform::Sine, 120, 60, 0, 0.15f, 0.5f, pluck)};
  } else if (name == "chord") {
    for (float hz : {261.63f, 329.63f, 392.0f}) out.layers.push_back(tone(Waveform::Sine, hz, 0, 0, 0.8f, 0.25f, soft));
  } else if (name == "whoosh") {
    ToneLayer air = tone(Waveform::Noise, 1, 0, 0, 0.4f, 0.5f, {0.15f, 0.1f, 0.6f, 0.15f});
    air.lowPass = 1200;
    out.layers = {air};
  } else if (name == "pop") {
    out.layers = {tone(Waveform::Sine, 400, 900, 0, 0.06f, 0.5f, {0.002f, 0.02f, 0.5f, 0.03f})};
  } else if (name == "cry-sob") {
    // Short sobs rising into a long wail, as a small child draws breath between them.
    for (int i = 0; i < 3; ++i) {
      ToneLayer sob = tone(Waveform::Saw, 560 + 30.0f * i, 500, 0.22f * i, 0.16f, 0.26f, {0.02f, 0.04f, 0.7f, 0.05f});
      sob.lowPass = 2200;
      out.layers.push_back(sob);
    }
    ToneLayer wail = tone(Waveform::Saw, 720, 480, 0.7f, 0.8f, 0.3f, soft);
    wail.vibratoRate = 7;
    wail.vibratoDepth = 0.05f;
    wail.lowPass = 2400;
    out.layers.push_back(wail);
  } else if (name == "cry-whimper") {
    for (int i = 0; i < 2; ++i) {
      ToneLayer w = tone(Waveform::Triangle, 540, 400, 0.45f * i, 0.4f, 0.3f, soft);
      w.vibratoRate = 5;
      w.vibratoDepth = 0.03f;
      out.layers.push_back(w);
    }
  } else if (name == "laugh-giggle") {
    for (int i = 0; i < 6; ++i) {
      ToneLayer hee = tone(Waveform::Triangle, 700 + 25.0f * (i % 2), 560, 0.1f * i, 0.08f, 0.35f, pluck);
      hee.vibratoRate = 14;
      hee.vibratoDepth = 0.03f;
      out.layers.push_back(hee);
    }
  } else if (name == "laugh-coo") {
    ToneLayer coo = tone(Waveform::Sine, 420, 640, 0, 0.35f, 0.4f, soft);
    // Starts at 0.35 s and 640 Hz, just where the first layer's time and sweep end.
    ToneLayer ahh = tone(Waveform::Triangle, 640, 460, 0.35f, 0.4f, 0.35f, soft);
    ahh.vibratoRate = 6;
    ahh.vibratoDepth = 0.02f;
    out.layers = {coo, ahh};
  } else if (name == "ultrasound") {
    out.layers = {tone(Waveform::Sine, 1450, 0, 0, 0.09f, 0.35f, {0.003f, 0.02f, 0.7f, 0.03f}),
                  tone(Waveform::Sine, 2900, 0, 0, 0.06f, 0.08f, pluck)};
  } else if (name == "powder") {
    ToneLayer puff = tone(Waveform::Noise, 1, 0, 0, 0.6f, 0.35f, {0.05f, 0.2f, 0.5f, 0.25f});
    puff.lowPass = 4500;
    out.layers = {puff};
  } else if (name == "milk-drink") {
    // Gulps: a low bubble each, a breath apart.
    for (int i = 0; i < 5; ++i) {
      ToneLayer gulp = tone(Waveform::Sine, 260, 170, 0.45f * i, 0.14f, 0.4f, pluck);
      ToneLayer wet = tone(Waveform::Noise, 1, 0, 0.45f * i, 0.08f, 0.12f, pluck);
      wet.lowPass = 900;
      out.layers.push_back(gulp);
      out.layers.push_back(wet);
    }
  } else if (name == "dummy") {
    for (int i = 0; i < 3; ++i) out.layers.push_back(tone(Waveform::Sine, 330, 520, 0.3f * i, 0.07f, 0.35f, pluck));
  } else if (name.starts_with("rhyme-")) {
    // Nursery tunes, one note a beat (0 rests), a soft music box over a quiet low note.
    static constexpr float kC = 523.25f, kD = 587.33f, kE = 659.25f, kF = 698.46f, kG = 783.99f, kA = 880.0f;
    std::vector<float> notes;
    if (name == "rhyme-stars") notes = {kC, kC, kG, kG, kA, kA, kG, 0, kF, kF, kE, kE, kD, kD, kC};
    else if (name == "rhyme-lullaby") notes = {kE, kG, kE, kG, kE, kD, kC, 0, kD, kE, kF, kE, kD, kC};
    else if (name == "rhyme-boat") notes = {kC, kC, kC, kD, kE, 0, kE, kD, kE, kF, kG};
    else return false;
    const float beat = 0.32f;
    for (size_t i = 0; i < notes.size(); ++i) {
      // A rest adds no layer, but its index still counts, so the later notes keep their beat.
      if (notes[i] <= 0) continue;
      const float at = beat * static_cast<float>(i);
      // At 1.4 beats (0.448 s) each note rings 0.128 s into the next.
      out.layers.push_back(tone(Waveform::Triangle, notes[i], 0, at, beat * 1.4f, 0.3f, {0.005f, 0.12f, 0.35f, 0.15f}));
      out.layers.push_back(tone(Waveform::Sine, notes[i] * 2, 0, at, beat * 0.6f, 0.08f, pluck));
      if (i % 4 == 0) out.layers.push_back(tone(Waveform::Sine, notes[i] / 2, 0, at, beat * 3, 0.12f, soft));
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace tf
