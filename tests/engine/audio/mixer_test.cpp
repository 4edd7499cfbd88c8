/*
 * Feeds constant clips to MixVoices and compares the output buffer with sums worked out by hand.
 * The voices are passed in by the caller and changed by the call: position counts clip frames
 * consumed and active drops when a one-off clip runs out, so the tests read both back afterwards.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace tf {
namespace {

// Samples are interleaved, so a clip holds frames * channels of them.
AudioClip Constant(float value, int frames, int channels = 1, int rate = kMixRate) {
  AudioClip c;
  c.sampleRate = rate;
  c.channels = channels;
  c.samples.assign(static_cast<size_t>(frames * channels), value);
  return c;
}

TEST(Mixer, SumsVoicesTimesVolumeAndMaster) {
  AudioClip a = Constant(0.5f, 100), b = Constant(0.25f, 100);
  std::vector<MixVoice> voices = {{&a, 0, 1.0f, false, true}, {&b, 0, 0.8f, false, true}};
  // Prefilled with 9 to show that mixing overwrites the buffer rather than adding to it. Twenty
  // floats in stereo are ten frames, hence the final position of 10.
  std::vector<float> out(2 * 10, 9.0f);
  MixVoices(voices, out, 2, kMixRate, 0.5f);
  for (float s : out) EXPECT_NEAR(s, 0.5f * (0.5f + 0.2f), 1e-6f);  // mono feeds both sides
  EXPECT_DOUBLE_EQ(voices[0].position, 10.0);
}

TEST(Mixer, ListenerVolumeZeroMixesSilenceButVoicesAdvance) {
  AudioClip a = Constant(0.9f, 100);
  std::vector<MixVoice> voices = {{&a, 0, 1.0f, false, true}};
  std::vector<float> out(2 * 64, 1.0f);
  MixVoices(voices, out, 2, kMixRate, 0.0f);
  for (float s : out) EXPECT_EQ(s, 0.0f);
  EXPECT_DOUBLE_EQ(voices[0].position, 64.0);  // time goes on while muted
}

TEST(Mixer, OneOffVoiceEndsAndLoopWraps) {
  AudioClip a = Constant(0.5f, 4);
  std::vector<MixVoice> voices = {{&a, 0, 1.0f, false, true}};
  std::vector<float> out(8);
  MixVoices(voices, out, 1, kMixRate, 1.0f);
  EXPECT_EQ(out, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f, 0, 0, 0, 0}));
  EXPECT_FALSE(voices[0].active);

  // A fresh looping voice: eight output frames play the four-frame clip twice with no gap.
  voices[0] = {&a, 0, 1.0f, true, true};
  MixVoices(voices, out, 1, kMixRate, 1.0f);
  for (float s : out) EXPECT_EQ(s, 0.5f);
  EXPECT_TRUE(voices[0].active);
}

TEST(Mixer, ClampsLoudSumsAndKeepsStereoSides) {
  AudioClip st;
  st.channels = 2;
  st.samples = {0.9f, -0.9f, 0.9f, -0.9f};
  std::vector<MixVoice> voices = {{&st, 0, 1.0f, false, true}, {&st, 0, 1.0f, false, true}};
  std::vector<float> out(4);
  MixVoices(voices, out, 2, kMixRate, 1.0f);
  // 0.9 + 0.9 = 1.8 is held to 1, with its sign kept on the other side.
  EXPECT_EQ(out, (std::vector<float>{1.0f, -1.0f, 1.0f, -1.0f}));
}

TEST(Mixer, ResamplesAClipAtAnotherRate) {
  AudioClip half = Constant(0.5f, 100, 1, kMixRate / 2);
  std::vector<MixVoice> voices = {{&half, 0, 1.0f, false, true}};
  std::vector<float> out(50);
  MixVoices(voices, out, 1, kMixRate, 1.0f);
  // At half the mixer rate, 50 output frames use up 25 clip frames.
  EXPECT_DOUBLE_EQ(voices[0].position, 25.0);
}

}  // namespace
}  // namespace tf
