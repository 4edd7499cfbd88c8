// The impact-sound rules: first matching rule wins, case-sensitive words, no rule for the tree clip.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "game/util/my_sound_manager.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

// Records the name of every clip handed to the device.
class RecordingDevice final : public AudioDevice {
 public:
  explicit RecordingDevice(std::vector<std::string>& played) : played_(played) {}
  int Start(std::shared_ptr<const AudioClip> clip, float, bool) override {
    // A null clip is still recorded, as an empty name, so a Start call is never lost from the
    // count.
    played_.push_back(clip ? clip->name : "");
    // Handles count up from 1, since the name is added before the size is taken.
    return static_cast<int>(played_.size());
  }
  void Stop(int) override {}
  void SetVolume(int, float) override {}
  void SetMasterVolume(float) override {}

 private:
  // Refers to the fixture's vector because the device is handed over to the audio system, leaving
  // the test no other way to see what was played.
  std::vector<std::string>& played_;
};

class SoundManagerTest : public test::WorldFixture {
 protected:
  void SetUp() override {
    AudioSystem& audio = AudioSystem::Of(world());
    audio.UseDevice(std::make_unique<RecordingDevice>(played));
    // These names must match the ones given to the manager's clip references below, or a matching
    // rule would find no clip to play.
    for (const char* name : {"wood", "metal", "grass", "tree", "crash", "car"}) {
      auto clip = std::make_shared<AudioClip>();
      clip->name = name;
      clip->samples.assign(4410, 0.1f);
      audio.AddClip(clip);
    }
    GameObject* o = Make("SoundManager");
    auto* source = o->AddComponent<AudioSource>();
    // Keeps the source from starting by itself, so that entries in played come from PlaySound.
    source->playOnAwake = false;
    sounds = o->AddComponent<MySoundManager>();
    sounds->WoodSound.name = "wood";
    sounds->MetalSound.name = "metal";
    sounds->GrassSound.name = "grass";
    sounds->TreeSound.name = "tree";
    sounds->BuildingHitSound.name = "crash";
    sounds->CarHitSound.name = "car";
    Step();
  }
  std::vector<std::string> played;
  MySoundManager* sounds = nullptr;
};

TEST_F(SoundManagerTest, FirstMatchingRulePicksTheClip) {
  struct Case {
    const char* name;
    const char* clip;  // "" for none
  };
  // BoatDeck shows the order: Deck alone gives metal, but with Boat in the name wood wins. Boat
  // against boat shows that case counts.
  const Case cases[] = {
      {"Boat", "wood"},         {"BoatDeck", "wood"},        {"Deck", "metal"},      {"old Crate 3", "metal"},
      {"StreetLight", "metal"}, {"Cube", "wood"},            {"welcome sign", "wood"}, {"bush_02", "grass"},
      {"palm tree", "grass"},   {"Maple", "grass"},          {"Building", "crash"},  {"Vehicle", "car"},
      {"Rock", ""},             {"boat", ""},                {"Tree", ""},           {"", ""},
  };
  ASSERT_EQ(MySoundManager::ins(world()), sounds);
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Cleared for each name, so the size check below counts this call alone.
    played.clear();
    sounds->PlaySound(k.name);
    if (*k.clip) {
      ASSERT_EQ(played.size(), 1u);
      EXPECT_EQ(played[0], k.clip);
    } else {
      EXPECT_TRUE(played.empty());
    }
  }
}

TEST_F(SoundManagerTest, NoNameReachesTheTreeClip) {
  for (const char* name : {"tree", "treeTree", "Christmas tree", "street"}) {
    // Compares the address of the manager's own field, which tells the rules apart whatever the
    // clips are called. A null result, meaning no rule matched, passes too.
    const AssetRef* clip = sounds->ClipFor(name);
    EXPECT_NE(clip, &sounds->TreeSound) << name;
  }
}

TEST_F(SoundManagerTest, MissingClipOrSourcePlaysNothing) {
  // Boat still matches the wood rule; only the clip's name is missing.
  sounds->WoodSound.name.clear();
  sounds->PlaySound("Boat");
  EXPECT_TRUE(played.empty());

  GameObject* silent = Make("Silent");
  auto* bare = silent->AddComponent<MySoundManager>();
  // Vehicle has a matching rule and a loaded clip here, which leaves the absent AudioSource as the
  // reason for silence.
  bare->CarHitSound.name = "car";
  Step();
  bare->PlaySound("Vehicle");
  EXPECT_TRUE(played.empty());
  EXPECT_EQ(MySoundManager::ins(world()), bare);  // the latest to start
}

}  // namespace
}  // namespace tf::game
