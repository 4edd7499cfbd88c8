#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/mixer.h"
#include "engine/core/world.h"
#include "tests/support/world_fixture.h"

namespace tf {
namespace {

std::shared_ptr<AudioClip> ToneClip(const std::string& name, double seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.assign(static_cast<size_t>(std::llround(seconds * kMixRate)), 0.25f);
  return c;
}

// Records what the audio system hands the device.
class RecordingDevice final : public AudioDevice {
 public:
  struct Log {
    int started = 0, stopped = 0;
    float master = -1;
    std::vector<float> volumes;
  };
  explicit RecordingDevice(Log& log) : log_(log) {}
  int Start(std::shared_ptr<const AudioClip>, float volume, bool) override {
    log_.volumes.push_back(volume);
    return log_.started++;
  }
  void Stop(int) override { ++log_.stopped; }
  void SetVolume(int, float v) override { log_.volumes.push_back(v); }
  void SetMasterVolume(float v) override { log_.master = v; }

 private:
  Log& log_;
};

class Audio : public test::WorldFixture {
 protected:
  AudioSystem& audio() { return AudioSystem::Of(world()); }
  AudioSource* Source(const std::string& clipName, double seconds) {
    audio().AddClip(ToneClip(clipName, seconds));
    auto* s = Make("Speaker")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->clip.name = clipName;
    return s;
  }
};

// The null device keeps play state by unscaled time: a clip of L seconds started between frames
// reads playing after k frames of 1/60 s exactly while k / 60 < L.
TEST_F(Audio, NullDevicePlaysForExactlyTheClipLength) {
  for (double seconds : {0.5, 0.25, 1.0}) {
    world_ = std::make_unique<World>(kSeed);
    AudioSource* s = Source("tone", seconds);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    const int frames = static_cast<int>(std::lround(seconds * 60));
    for (int k = 1; k < frames; ++k) {
      Step();
      ASSERT_TRUE(s->isPlaying()) << seconds << " s clip, frame " << k;
    }
    Step();
    EXPECT_FALSE(s->isPlaying()) << seconds << " s clip after " << frames << " frames";
  }
}

TEST_F(Audio, PlayTimeIgnoresTheTimeScale) {
  AudioSource* s = Source("tone", 0.5);
  world().time().SetTimeScale(0);
  s->Play();
  Step(29);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 29.0f / 60, 1e-4f);
  Step();
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(Audio, PlayRestartsStopEndsAndLoopKeepsGoing) {
  AudioSource* s = Source("tone", 0.5);
  s->Play();
  Step(20);
  s->Play();  // from the start again
  Step(20);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 20.0f / 60, 1e-4f);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());

  s->loop = true;
  s->Play();
  Step(75);  // 1.25 s of a 0.5 s loop
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.25f, 1e-3f);
}

TEST_F(Audio, OneShotsLayerOverTheMainClip) {
  AudioSource* s = Source("music", 1.0);
  audio().AddClip(ToneClip("bite", 0.25));
  s->Play();
  Step(6);
  s->PlayOneShot("bite");
  s->PlayOneShot("bite", 0.5f);
  EXPECT_EQ(audio().PlayingVoiceCount(world().time().unscaledTime()), 3);
  s->Play();  // restarting the main clip leaves the one-shots alone
  EXPECT_EQ(audio().PlayingVoiceCount(world().time().unscaledTime()), 3);
  Step(15);
  EXPECT_EQ(audio().PlayingVoiceCount(world().time().unscaledTime()), 1);
  EXPECT_TRUE(s->isPlaying());

  // A one-shot alone still counts as playing, for its own length.
  AudioSource* quiet = Source("unused", 1.0);
  quiet->PlayOneShot("bite");
  Step(14);
  EXPECT_TRUE(quiet->isPlaying());
  Step();
  EXPECT_FALSE(quiet->isPlaying());
}

TEST_F(Audio, PlayOnAwakeAndDisableStops) {
  audio().AddClip(ToneClip("loop", 0.5));
  GameObject* o = Make("Music");
  auto* s = o->AddComponent<AudioSource>();  // enabled before its clip is set: nothing to play
  EXPECT_FALSE(s->isPlaying());
  s->clip.name = "loop";
  o->SetActive(false);
  o->SetActive(true);  // playOnAwake (default on) plays whenever it becomes enabled
  EXPECT_TRUE(s->isPlaying());
  o->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(Audio, ListenerVolumeMuteAndSourceVolumeReachTheDevice) {
  RecordingDevice::Log log;
  audio().UseDevice(std::make_unique<RecordingDevice>(log));
  EXPECT_EQ(log.master, 1.0f);
  AudioListener::SetVolume(world(), 0);
  EXPECT_EQ(log.master, 0.0f);
  EXPECT_EQ(AudioListener::GetVolume(world()), 0.0f);
  AudioListener::SetVolume(world(), 0.6f);
  audio().SetMuted(true);
  EXPECT_EQ(log.master, 0.0f);
  EXPECT_EQ(AudioListener::GetVolume(world()), 0.6f);  // muting leaves the listener volume alone
  audio().SetMuted(false);
  EXPECT_FLOAT_EQ(log.master, 0.6f);
  AudioListener::SetVolume(world(), 7);
  EXPECT_EQ(AudioListener::GetVolume(world()), 1.0f);

  AudioSource* s = Source("tone", 1.0);
  s->volume = 0.5f;
  s->Play();
  s->PlayOneShot("tone", 0.5f);
  ASSERT_EQ(log.volumes, (std::vector<float>{0.5f, 0.25f}));
  s->volume = 0.8f;
  Step();
  EXPECT_EQ(log.volumes, (std::vector<float>{0.5f, 0.25f, 0.4f, 0.8f}));  // newest voice first
  Step();
  EXPECT_EQ(log.volumes.size(), 4u);  // unchanged volumes are not sent again
  s->Stop();
  EXPECT_EQ(log.stopped, 2);
}

// A voice is heard at source x bus x master: the device gets source x bus per voice and the
// master on its own, and the mixer multiplies the two; a bus change reaches playing voices.
TEST_F(Audio, BusVolumeSitsBetweenTheSourceAndTheMaster) {
  RecordingDevice::Log log;
  audio().UseDevice(std::make_unique<RecordingDevice>(log));
  audio().SetListenerVolume(0.5f);
  audio().SetBusVolume(AudioBus::Music, 0.4f);
  audio().SetBusVolume(AudioBus::Effects, 0.9f);
  AudioSource* music = Source("song", 2.0);
  music->bus = AudioBus::Music;
  music->volume = 0.5f;
  AudioSource* effect = Source("splash", 2.0);
  effect->volume = 0.5f;
  music->Play();
  effect->Play();
  ASSERT_EQ(log.volumes.size(), 2u);
  EXPECT_FLOAT_EQ(log.volumes[0], 0.5f * 0.4f);
  EXPECT_FLOAT_EQ(log.volumes[1], 0.5f * 0.9f);

  audio().SetBusVolume(AudioBus::Music, 1.0f);
  Step();
  ASSERT_EQ(log.volumes.size(), 3u) << "only the music voice changed";
  EXPECT_FLOAT_EQ(log.volumes[2], 0.5f);
  audio().SetBusVolume(AudioBus::Effects, -3.0f);  // held to 0..1
  EXPECT_EQ(audio().busVolume(AudioBus::Effects), 0.0f);
  audio().SetBusVolume(AudioBus::Effects, std::nanf(""));
  EXPECT_EQ(audio().busVolume(AudioBus::Effects), 0.0f);

  // What is heard of the music voice: its clip's 0.25 samples x 0.5 x 1 (bus) x 0.5 (master).
  AudioClip tone = *ToneClip("song", 0.01);
  std::vector<MixVoice> voices = {{&tone, 0, log.volumes[2], false, true}};
  std::vector<float> out(2 * 16);
  MixVoices(voices, out, 2, kMixRate, log.master);
  EXPECT_FLOAT_EQ(out[0], 0.25f * 0.5f * 0.5f);
  audio().UseDevice(nullptr);  // before the log it writes to goes
}

}  // namespace
}  // namespace tf
