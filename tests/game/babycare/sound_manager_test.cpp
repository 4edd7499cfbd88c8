// The stage's sound player: the rhymes and their pictures wrap at both ends, an ultrasound run is
// ten beeps half a second apart, the switch silences everything, and a newer player brought by a
// scene load is removed by the one that stayed.

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_loader.h"
#include "game/babycare/sound_manager.h"
#include "tests/game/babycare/baby_fixture.h"

namespace tf::game::test {
namespace {

// Exercises SoundManager in a small world: stepping through rhymes, timed beeps, the mute switch,
// the choice of cry clips, and which player survives scene loads. MakePlayer builds a player in
// code with three child audio sources, while the last test loads its players from scene files.
// Playback is judged by the chosen clip and isPlaying(), and beeps by counting log lines. The
// tests that build a player step one frame before calling it.
class Sounds : public StageFixture {
 public:
  SoundManager* MakePlayer(const std::string& name = "Sounds") {
    GameObject* o = Make(name);
    o->SetTag("SoundManager");
    auto* s = o->AddComponent<SoundManager>();
    auto source = [&](const char* child, const char* clip) {
      auto* a = Make(child, o)->AddComponent<AudioSource>();
      // Sources must not start by themselves, or isPlaying() would no longer show that the player
      // started them.
      a->playOnAwake = false;
      a->clip = AssetRef{clip};
      return Ref<AudioSource>(a);
    };
    s->RhymesSound = source("Rhymes", "rhyme-stars");
    s->UltraSonoSound = source("Ultrasound", "ultrasound");
    s->BabyCrySound = source("Cry", "cry");
    // Rhymes and RhymesPhoto run in parallel: entry 1 of one belongs to entry 1 of the other. The
    // rhyme source starts with the clip of entry 0.
    s->Rhymes = {AssetRef{"rhyme-stars"}, AssetRef{"rhyme-lullaby"}, AssetRef{"rhyme-boat"}};
    s->RhymesPhoto = {"photo-0", "photo-1", "photo-2"};
    s->Cry = {AssetRef{"cry"}, AssetRef{"cry-sob"}};
    return s;
  }
  int Beeps() const {
    int n = 0;
    // Each matching line adds 1, as a true comparison converts to 1. The count runs over the whole
    // log, so the tests compare running totals.
    for (const auto& line : logs.Lines()) n += line.text.find("ultrasound beep") != std::string::npos;
    return n;
  }
};

TEST_F(Sounds, RhymesStepAndWrapAtBothEndsWithTheirPictures) {
  SoundManager* s = MakePlayer();
  GameObject* photo = Make("Photo");
  // Nothing here hands the photo to the player, so the tag is what lets it be found.
  photo->SetTag("RhymesPhoto");
  auto* picture = photo->AddComponent<SpriteRenderer>();
  Step(1);
  const struct {
    int32_t step;
    int32_t rhyme;
  } presses[] = {{1, 1}, {1, 2}, {1, 0}, {-1, 2}, {0, 2}, {-1, 1}, {-1, 0}, {-1, 2}};
  for (const auto& p : presses) {
    s->PlayRhymesSound(p.step);
    EXPECT_EQ(s->rhymeIndex(), p.rhyme) << "after " << p.step;
    EXPECT_EQ(s->RhymesSound->clip.name, s->Rhymes[static_cast<size_t>(p.rhyme)].name);
    EXPECT_EQ(picture->sprite, "photo-" + std::to_string(p.rhyme));
    EXPECT_TRUE(s->RhymesSound->isPlaying());
  }
}

TEST_F(Sounds, AnUltrasoundRunIsTenBeepsHalfASecondApart) {
  SoundManager* s = MakePlayer();
  Step(1);
  s->PlayUltraSonoSound();
  EXPECT_EQ(Beeps(), 1) << "the first beep at once";
  // Beep n falls at (n - 1) * 0.5 s, so the ninth is at 4.0 s and the tenth at 4.5 s. Checking at
  // 4.45 s and 4.55 s brackets the tenth without depending on an exact frame.
  StepSeconds(4.45);
  EXPECT_EQ(Beeps(), 9);
  StepSeconds(0.1);
  EXPECT_EQ(Beeps(), 10) << "the tenth at 4.5 s";
  StepSeconds(3);
  EXPECT_EQ(Beeps(), 10) << "and no more";
}

TEST_F(Sounds, WithTheSwitchOffNothingPlaysAndNoRunStarts) {
  SoundManager* s = MakePlayer();
  Step(1);
  s->canPlaySound = false;
  s->PlayUltraSonoSound();
  s->PlayRhymesSound(1);
  s->PlayBabyCrySound();
  // A run that had started would have beeped more than once by now. The rhyme index must also stay
  // at 0: a muted press does not step the list.
  StepSeconds(1);
  EXPECT_EQ(Beeps(), 0);
  EXPECT_EQ(s->rhymeIndex(), 0);
  EXPECT_FALSE(s->BabyCrySound->isPlaying());
  EXPECT_FALSE(s->RhymesSound->isPlaying());

  // Once a run has begun, the switch is not looked at again.
  s->canPlaySound = true;
  s->PlayUltraSonoSound();
  s->canPlaySound = false;
  // Five seconds outlast the 4.5 s a run needs. The muted call added no beeps, so the total is
  // exactly this run's ten.
  StepSeconds(5);
  EXPECT_EQ(Beeps(), 10);
}

TEST_F(Sounds, CryAndLaughPickTheirClipsFromTheLists) {
  SoundManager* s = MakePlayer();
  Step(1);
  bool seen[2] = {false, false};
  // If both clips are equally likely, forty picks miss one of them with a chance of 2 in 2^40, so
  // the check below practically can't fail by luck.
  for (int i = 0; i < 40; ++i) {
    s->PlayBabyCrySound();
    const std::string& clip = s->BabyCrySound->clip.name;
    ASSERT_TRUE(clip == "cry" || clip == "cry-sob") << clip;
    // The comparison serves as the index: false marks slot 0 for "cry", true slot 1 for "cry-sob".
    seen[clip == "cry-sob"] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1]) << "both clips come up";
  EXPECT_TRUE(s->BabyCrySound->isPlaying());
}

// A player hears the load of its own scene first; from the next load on, a newer player is removed.
TEST_F(Sounds, FromTheSecondLoadItHearsTheKeptPlayerRemovesTheNewOne) {
  // Builds the JSON of one player with two silent sources. Only Music carries the DontDestroyMusic
  // tag, and that is the difference the end of the test relies on.
  auto player = [](const char* name) {
    return std::string(R"({"name": ")") + name + R"(", "tag": "SoundManager", "components": [{"type": "SoundManager"}],
      "children": [{"name": "Music", "tag": "DontDestroyMusic", "components": [{"type": "AudioSource", "clip": "rhyme-boat", "playOnAwake": false}]},
                   {"name": "Cry", "components": [{"type": "AudioSource", "clip": "cry", "playOnAwake": false}]}]})";
  };
  std::filesystem::create_directories(dir / "content" / "scenes");
  tf::test::WriteFileBytes(dir / "content" / "scenes.json", R"({"scenes": ["One", "Two"]})");
  tf::test::WriteFileBytes(dir / "content" / "scenes" / "One.json",
                           "{\"objects\": [" + player("Scene Sounds") + ", " + player("Extra Sounds") + "]}");
  tf::test::WriteFileBytes(dir / "content" / "scenes" / "Two.json", "{\"objects\": [" + player("New Sounds") + "]}");
  SceneLoader loader(world(), dir / "content");
  ASSERT_TRUE(loader.LoadSceneList());
  world().SetSceneSource(&loader);
  ASSERT_TRUE(world().LoadSceneNow("One"));
  Step(2);
  GameObject* kept = world().Find("Scene Sounds");
  ASSERT_NE(kept, nullptr);
  SoundManager* first = kept->GetComponent<SoundManager>();
  EXPECT_EQ(first->scenesSeen(), 1);
  EXPECT_NE(world().Find("Extra Sounds"), nullptr) << "the first load it hears removes nothing";
  EXPECT_EQ(SoundManager::instance(world()), first) << "the first to wake is the one reached";
  // Keeps the first player alive when scene One is replaced. Extra Sounds gets no such mark, so
  // the tag search after the next load should find neither it nor New Sounds.
  world().DontDestroyOnLoad(kept);
  AudioSource* music = kept->transform().Find("Music")->GetComponent<AudioSource>();
  AudioSource* cry = kept->transform().Find("Cry")->GetComponent<AudioSource>();
  // Both sources are playing before the load, so a source found silent afterwards was stopped by
  // it.
  music->Play();
  cry->Play();

  ASSERT_TRUE(world().LoadSceneNow("Two"));
  Step(2);
  EXPECT_EQ(first->scenesSeen(), 2);
  const std::vector<GameObject*> left = world().FindGameObjectsWithTag("SoundManager");
  ASSERT_EQ(left.size(), 1u) << "the new scene's player is removed";
  EXPECT_EQ(left[0], kept);
  EXPECT_TRUE(logs.Contains("removing the newer New Sounds"));
  EXPECT_EQ(SoundManager::instance(world()), first);
  EXPECT_TRUE(music->isPlaying()) << "music meant to carry on keeps playing";
  EXPECT_FALSE(cry->isPlaying());
  // The loader is a local variable and the world outlives it, so the world must go back to the
  // fixture's source before the loader is destroyed.
  world().SetSceneSource(&scenes());
}

}  // namespace
}  // namespace tf::game::test
