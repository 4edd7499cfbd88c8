/*
 * Covers the ways a sound name becomes samples: a WAV file read from disk, a built-in synth
 * recipe, or silence when neither exists. The WAV tests write their own files and compare length
 * and level after conversion to the mixer rate. The registry tests go through AudioSystem and
 * count log lines to see which route was taken, and the synth tests examine the generated samples
 * directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/synth.h"
#include "engine/audio/wav_loader.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace tf {
namespace {

// A 16-bit PCM WAV file written by hand, so the loader is tested against the format itself.
void WriteWav(const std::filesystem::path& path, int rate, int channels, const std::vector<int16_t>& samples) {
  std::ofstream f(path, std::ios::binary);
  // The bytes go out in memory order, which matches the little-endian fields of RIFF on a
  // little-endian machine.
  auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  f.write("RIFF", 4);
  // The size counts what follows this field: 4 bytes for WAVE, 24 for the fmt chunk with its
  // header, 8 for the data header, then the samples.
  u32(36 + dataBytes);
  f.write("WAVEfmt ", 8);
  u32(16);
  u16(1);  // PCM
  u16(static_cast<uint16_t>(channels));
  u32(static_cast<uint32_t>(rate));
  // Bytes per second: 44100 Hz in stereo gives 44100 * 2 * 2 = 176400.
  u32(static_cast<uint32_t>(rate * channels * 2));
  u16(static_cast<uint16_t>(channels * 2));
  u16(16);
  f.write("data", 4);
  u32(dataBytes);
  f.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

// Interleaved samples whose sign flips after `period` frames, so a full wave takes twice that.
// 16384 of 32768 is an amplitude of 0.5.
std::vector<int16_t> Square(int frames, int channels, int period) {
  std::vector<int16_t> s;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) s.push_back((i / period) % 2 ? -16384 : 16384);
  return s;
}

float Peak(const AudioClip& c) {
  float p = 0;
  for (float s : c.samples) p = std::max(p, std::fabs(s));
  return p;
}

TEST(Wav, LoadsAndConvertsToTheMixerRate) {
  test::TempDir dir;
  struct Case {
    int rate, channels, frames;
  };
  for (Case c : {Case{22050, 1, 5512}, Case{44100, 2, 4410}, Case{48000, 1, 4800}}) {
    const auto path = dir / ("t" + std::to_string(c.rate) + ".wav");
    WriteWav(path, c.rate, c.channels, Square(c.frames, c.channels, 50));
    std::string error;
    auto clip = LoadWav(path, "t", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->sampleRate, kMixRate);
    EXPECT_EQ(clip->channels, c.channels);
    // Length is in seconds and must survive resampling: 4410 frames at 44100 Hz stay 0.1 s.
    EXPECT_NEAR(clip->length(), static_cast<double>(c.frames) / c.rate, 0.002) << c.rate;
    // A square of amplitude 0.5 (resampling rings at the edges, so compare the mean level).
    double sum = 0;
    for (float v : clip->samples) sum += std::fabs(v);
    EXPECT_NEAR(sum / clip->samples.size(), 0.5, 0.04) << c.rate;
  }
}

TEST(Wav, BrokenFileGivesAnErrorNotAClip) {
  test::TempDir dir;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // loader opens it.
  std::ofstream(dir / "junk.wav") << "not a wave";
  std::string error;
  EXPECT_FALSE(LoadWav(dir / "junk.wav", "junk", &error));
  EXPECT_NE(error.find("junk.wav"), std::string::npos);
}

class ClipRegistry : public test::WorldFixture {};

TEST_F(ClipRegistry, FindsWavInTheSoundFolderThenRecipes) {
  test::TempDir dir;
  WriteWav(dir / "roar.wav", 44100, 1, Square(4410, 1, 20));
  AudioSystem& audio = AudioSystem::Of(world());
  audio.SetSoundFolder(dir.Path());
  auto roar = audio.Clip("roar");
  EXPECT_NEAR(roar->length(), 0.1, 1e-3);
  EXPECT_EQ(audio.Clip("roar"), roar);  // cached
  auto coin = audio.Clip("coin");
  EXPECT_GT(coin->length(), 0.3);
  // Falling back from the folder to a recipe is normal and must not warn.
  EXPECT_EQ(logs.Count(LogLevel::Warning), 0);
}

TEST_F(ClipRegistry, MissingSoundLogsOnceAndPlaysSilence) {
  AudioSystem& audio = AudioSystem::Of(world());
  auto clip = audio.Clip("NoSuchSound");
  // A missing sound yields an empty clip, not null.
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->length(), 0.0);
  EXPECT_TRUE(logs.Contains("NoSuchSound", LogLevel::Error));
  auto* s = Make("Speaker")->AddComponent<AudioSource>();
  s->clip.name = "NoSuchSound";
  s->Play();
  s->PlayOneShot("NoSuchSound");
  Step();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);  // the name is remembered
}

TEST(Synth, PresetsHaveTheirLengthAndAreAudible) {
  for (const char* name : {"beep", "click", "coin", "bite", "splash", "cry", "laugh", "hit", "chord", "whoosh", "pop"}) {
    SynthRecipe r;
    ASSERT_TRUE(PresetRecipe(name, r)) << name;
    auto clip = Synthesize(r, name);
    EXPECT_GT(r.Length(), 0.0f) << name;
    // A length is a whole number of samples, so it may differ from the recipe by one sample.
    EXPECT_NEAR(clip->length(), r.Length(), 1.0 / kMixRate + 1e-9) << name;
    EXPECT_GT(Peak(*clip), 0.05f) << name;
    EXPECT_LE(Peak(*clip), 1.0f) << name;
    // Two runs must match sample for sample, so a recipe may not depend on state left by an
    // earlier run.
    EXPECT_EQ(Synthesize(r, name)->samples, clip->samples) << name << " is not repeatable";
  }
  SynthRecipe none;
  EXPECT_FALSE(PresetRecipe("kazoo", none));
}

TEST(Synth, LayersStartWhenTheySayAndEnvelopeEndsAtZero) {
  SynthRecipe r;
  ToneLayer late;
  late.wave = Waveform::Square;
  late.frequency = 500;
  late.start = 0.1f;
  late.duration = 0.1f;
  r.layers = {late};
  auto clip = Synthesize(r, "late");
  EXPECT_NEAR(clip->length(), 0.2, 1e-4);
  const size_t start = static_cast<size_t>(0.1 * kMixRate);
  // ASSERT stops at the first wrong sample instead of printing thousands of failures.
  for (size_t i = 0; i < start; ++i) ASSERT_EQ(clip->samples[i], 0.0f) << i;
  float peak = 0;
  for (size_t i = start; i < clip->samples.size(); ++i) peak = std::max(peak, std::fabs(clip->samples[i]));
  EXPECT_GT(peak, 0.3f);
  EXPECT_LT(std::fabs(clip->samples.back()), 0.01f);  // released, no click at the end
}

}  // namespace
}  // namespace tf
