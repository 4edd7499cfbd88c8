// The sound board and the game's recipes: each cue plays its clip at its level once per gap, the
// music follows the chosen world, the ambience beds cross-fade at the water line, button presses
// click, the main menu's sound switch silences everything, and the real scenes sound their events.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/audio/synth.h"
#include "engine/input/input_system.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_system.h"
#include "game/combat/status.h"
#include "game/quest/quest_manager.h"
#include "game/shell/game_sounds.h"
#include "game/shell/main_menu.h"
#include "game/shell/sound_recipes.h"
#include "tests/game/quest/quest_fixture.h"
#include "tests/support/recording_audio_device.h"

namespace tf::game::test {
namespace {

using tf::test::RecordingAudioDevice;

// Fixture whose world plays into a recording device instead of a speaker. Tests trigger sounds
// through the game code, then read the shared log `heard`: how often a clip started, and the
// volume, loop flag and length of its voice.
class SoundBoard : public QuestFixture {
 public:
  // The audio system owns the device, while the log is shared with it, so a test can read the log
  // directly. `heard` is already set here, because member initialisers run before the constructor
  // body.
  SoundBoard() { AudioSystem::Of(world()).UseDevice(std::make_unique<RecordingAudioDevice>(heard)); }
  // Music and ambience are off unless asked for, so a cue test hears only cues. The fields are set
  // before the frame is stepped, and callers look up the looping voices as soon as this returns.
  GameSounds* MakeBoard(bool music = false, bool ambience = false, int32_t musicWorld = 0) {
    GameObject* o = Make("Sounds");
    auto* board = o->AddComponent<GameSounds>();
    board->playMusic = music;
    board->playAmbience = ambience;
    board->musicWorld = musicWorld;
    Step();
    return board;
  }
  std::shared_ptr<RecordingAudioDevice::Log> heard = std::make_shared<RecordingAudioDevice::Log>();
};

TEST_F(SoundBoard, EachCuePlaysItsClipAtItsLevelOncePerGap) {
  GameSounds* board = MakeBoard();
  struct Case {
    Cue cue;
    const char* clip;
    float volume;
  };
  const Case cases[] = {
      {Cue::Bite, "sfx_bite", 0.4f},        {Cue::Hit, "sfx_hit", 0.5f},         {Cue::Kill, "sfx_kill", 0.6f},
      {Cue::Hurt, "sfx_hurt", 0.45f},       {Cue::Eat, "sfx_eat", 0.5f},         {Cue::Pickup, "sfx_pickup", 0.45f},
      {Cue::Checkpoint, "sfx_checkpoint", 0.55f}, {Cue::Success, "sfx_success", 0.6f}, {Cue::Failure, "sfx_failure", 0.6f},
      {Cue::UiPress, "sfx_ui_press", 0.35f}, {Cue::Miss, "sfx_swish", 0.3f},
  };
  // No frame is stepped inside this loop, so the cues all fall in one frame. Each one still
  // starts, which shows that the gap is kept per cue and that one cue does not hold back another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    GameSounds::Play(world(), c.cue);
    GameSounds::Play(world(), c.cue);  // the same frame: one sound, not a doubled burst
    EXPECT_EQ(heard->Started(c.clip), 1);
    const auto* v = heard->Last(c.clip);
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->volume, c.volume);
    EXPECT_FALSE(v->loop);
    EXPECT_GT(v->length, 0.02) << "a recipe, not the silence of a missing sound";
  }
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
  // Just past the gap, so the next Kill is a new sound: one start from the loop above plus this
  // one makes two.
  StepSeconds(board->cueGap + 0.02);
  GameSounds::Play(world(), Cue::Kill);
  EXPECT_EQ(heard->Started("sfx_kill"), 2) << "after the gap the cue plays again";

  // A scene's own choice of clip and level wins; an emptied cue is silent.
  board->hit.clip.name = "sfx_metal";
  board->hit.volume = 0.2f;
  board->eat.clip.name.clear();
  // Hit and Eat last played in the loop above, more than one gap ago, so the gap cannot be what
  // silences the emptied cue.
  StepSeconds(0.1);
  GameSounds::Play(world(), Cue::Hit);
  GameSounds::Play(world(), Cue::Eat);
  ASSERT_NE(heard->Last("sfx_metal"), nullptr);
  EXPECT_FLOAT_EQ(heard->Last("sfx_metal")->volume, 0.2f);
  // Still the single start from the loop: a cue with an empty clip name adds none.
  EXPECT_EQ(heard->Started("sfx_eat"), 1);

  // Without a board (a scene that has none), cues are dropped quietly.
  world().Destroy(&board->gameObject());
  // A frame is stepped after Destroy so that the board is gone before the next cue is played.
  Step();
  // Counts voices of any name, so a cue that fell back to some other clip would show up as well.
  const size_t before = heard->voices.size();
  GameSounds::Play(world(), Cue::Kill);
  EXPECT_EQ(heard->voices.size(), before);
}

TEST_F(SoundBoard, TheMusicIsTheScenesWorlds) {
  struct Case {
    int world;
    const char* music;  // "" for none
  };
  // Worlds 0 and 1 have music. 5 and -1 lie outside them and must give no loop, rather than an
  // error or a neighbour's tune.
  for (const Case& c : {Case{0, "music_jungle"}, Case{1, "music_city"}, Case{5, ""}, Case{-1, ""}}) {
    SCOPED_TRACE(c.world);
    // Drops the voices of the previous case, so the loop count below belongs to this board alone.
    heard->voices.clear();
    // Stores a different world from the board's: 1 for world 0 and 0 for world 1. Music chosen
    // from the setting would therefore play the wrong clip and fail the lookup below.
    Settings::Of(world()).Set(keys::Scene, 1 - c.world);  // the menu's last choice plays no part
    GameSounds* board = MakeBoard(true, false, c.world);
    int loops = 0;
    for (const auto& v : heard->voices) loops += v.loop;
    // Tests the first character, which is zero for "", so the worlds without music take the other
    // branch.
    if (*c.music) {
      ASSERT_EQ(loops, 1);
      const auto* v = heard->Last(c.music);
      ASSERT_NE(v, nullptr);
      EXPECT_TRUE(v->loop);
      EXPECT_FLOAT_EQ(v->volume, board->musicVolume);
      EXPECT_NEAR(v->length, 8.0, 1e-3) << "four bars at 120 beats a minute";
    } else {
      EXPECT_EQ(loops, 0);
    }
    // The board goes before the next case makes its own, so two boards never play at once.
    world().Destroy(&board->gameObject());
    Step();
  }
}

TEST_F(SoundBoard, TheAmbienceCrossFadesAtTheWaterLine) {
  // The tagged camera stands in for the listener and is placed before the board exists, so the
  // board's first frame already finds it above the water line and starts with the surface bed at
  // full level.
  GameObject* camera = Make("Main Camera");
  camera->SetTag("MainCamera");
  camera->transform().SetPosition({0, 70, 0});
  GameSounds* board = MakeBoard(false, true);
  // Both beds start together and loop, and the silent one simply runs at volume 0. The same two
  // voices are therefore watched through the whole test, and the fade shows only in their volumes.
  const auto* under = heard->Last("amb_underwater");
  const auto* surface = heard->Last("amb_surface");
  ASSERT_NE(under, nullptr);
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(under->loop);
  EXPECT_TRUE(surface->loop);
  EXPECT_FLOAT_EQ(surface->volume, board->ambienceVolume) << "above the water line the surface bed plays";
  EXPECT_FLOAT_EQ(under->volume, 0);

  camera->transform().SetPosition({0, board->waterLine - 0.5f, 0});
  // Halfway through the fade. The bounds of 0.1 and 0.9 leave room for frame rounding while still
  // ruling out a hard switch.
  StepSeconds(board->ambienceFade / 2);
  EXPECT_TRUE(board->listenerUnderwater());
  EXPECT_GT(under->volume, 0.1f * board->ambienceVolume) << "fading in";
  EXPECT_LT(under->volume, 0.9f * board->ambienceVolume);
  EXPECT_NEAR(under->volume + surface->volume, board->ambienceVolume, 1e-4f) << "the fade keeps the bed's level";
  // With the half already run, this makes one and a half fade times, so the fade has surely ended
  // and the volumes can be compared as exact end values.
  StepSeconds(board->ambienceFade);
  EXPECT_FLOAT_EQ(under->volume, board->ambienceVolume);
  EXPECT_FLOAT_EQ(surface->volume, 0);

  // Exactly at the line is above it, as for the camera's fog.
  camera->transform().SetPosition({0, board->waterLine, 0});
  // A camera at exactly `waterLine` must count as above, so only a height strictly below it is
  // under water. The wait is longer than one fade, so the surface bed is back at full level.
  StepSeconds(board->ambienceFade * 1.5);
  EXPECT_FALSE(board->listenerUnderwater());
  EXPECT_FLOAT_EQ(surface->volume, board->ambienceVolume);
}

// The board may only sound presses made while it exists. The first click comes before the board
// and must stay silent, the second comes after and must sound once.
TEST_F(SoundBoard, ButtonPressesClickButNotThoseBeforeTheBoard) {
  GameObject* b = Make("Button");
  auto* button = b->AddComponent<Button>();
  UiSystem::Of(world());
  button->Click();  // the press that loaded this scene, say
  MakeBoard();
  // One more frame, so that a press wrongly carried over would have been heard by now.
  Step();
  EXPECT_EQ(heard->Started("sfx_ui_press"), 0);
  button->Click();
  Step();
  EXPECT_EQ(heard->Started("sfx_ui_press"), 1);
  button->interactable = false;
  button->Click();
  // The count covers the whole test, so it must stay at 1. The wait gives a late sound time to
  // appear.
  StepSeconds(0.2);
  EXPECT_EQ(heard->Started("sfx_ui_press"), 1) << "a button that takes no press makes no sound";
}

// Level 0..1 of a clip around sample `i`: the largest step between neighbours in a short window.
float LargestStep(const std::vector<float>& s, size_t from, size_t to) {
  // Starts at `from + 1` so that `s[i - 1]` stays inside the window; `to` is exclusive and must
  // not exceed the size. For samples 0, 0.3, 0.1 the steps are 0.3 and 0.2, so the result is 0.3.
  // Fewer than two samples give 0.
  float step = 0;
  for (size_t i = from + 1; i < to; ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
  return step;
}

TEST(GameRecipes, EveryRecipeIsAudibleRepeatableAndStartsAndEndsWithoutAClick) {
  for (std::string_view name : sounds::All()) {
    SCOPED_TRACE(std::string(name));
    SynthRecipe r;
    ASSERT_TRUE(sounds::Recipe(name, r));
    auto clip = Synthesize(r, std::string(name));
    // Fatal on purpose, because `front()` and `back()` below need a clip that is not empty.
    ASSERT_GT(clip->samples.size(), 100u);
    float peak = 0;
    for (float s : clip->samples) peak = std::max(peak, std::abs(s));
    EXPECT_NEAR(peak, r.peak, 1e-3f) << "balanced to its level";
    EXPECT_GT(peak, 0.3f);
    // Renders the recipe a second time and compares sample by sample, so any unseeded randomness
    // in the synthesis would fail here.
    EXPECT_EQ(Synthesize(r, std::string(name))->samples, clip->samples) << "not repeatable";
    const auto& s = clip->samples;
    // The name prefix decides which rules apply: beds and music must join end to start, while cues
    // must begin and end near silence.
    const bool loop = name.starts_with("amb_") || name.starts_with("music_");
    if (loop) {
      // The seam: the step from the last sample to the first is no bigger than the clip's own steps.
      const float seam = std::abs(s.front() - s.back());
      // A loop need not be near zero at its ends, only continuous. If its largest inner step is
      // 0.2, a jump of 0.15 from last sample to first passes and one of 0.5 fails.
      EXPECT_LE(seam, LargestStep(s, 0, s.size()) + 1e-6f) << "the loop clicks at its seam";
      EXPECT_GE(clip->length(), 7.9);
    } else {
      EXPECT_LT(std::abs(s.front()), 0.05f) << "starts with a click";
      EXPECT_LT(std::abs(s.back()), 0.02f) << "ends with a click";
      EXPECT_LT(clip->length(), 2.0) << "a cue is short";
    }
  }
  // An unknown name is reported by returning false.
  SynthRecipe none;
  EXPECT_FALSE(sounds::Recipe("sfx_kazoo", none));
}

TEST(GameRecipes, RegisteringRendersNothingUntilAClipIsAskedFor) {
  World world(1);
  AudioSystem& audio = AudioSystem::Of(world);
  sounds::Register(audio);
  for (std::string_view name : sounds::All()) EXPECT_TRUE(audio.Knows(name)) << name;
  auto clip = audio.Clip(sounds::Checkpoint);
  // Compares the two handles, not the samples, so a second rendering with equal content would
  // still fail.
  EXPECT_EQ(audio.Clip(sounds::Checkpoint), clip) << "rendered once, then kept";
  EXPECT_GT(clip->length(), 0.5);
}

// --- The real scenes ---------------------------------------------------------------------------

class SceneSounds : public SoundBoard {
 public:
  // The base constructor has already installed the recording device, so sounds from the first
  // scene load are logged too. The settings are stored before any scene loads; level 1 goes with
  // `Quest[0]`, the entry the fight test uses.
  SceneSounds() {
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    Settings::Of(world()).Set(keys::Tutorial, 1);
    Settings::Of(world()).Set(keys::CurrentLevel, 1);
  }
  // Loads the gameplay scene and takes it past the briefing into a running quest, leaving `quest`
  // set. A failed ASSERT only returns from this helper, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE to stop as well.
  void StartFirstQuest() {
    ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
    quest = QuestManager::ins(world());
    ASSERT_NE(quest, nullptr);
    FinishBriefing();
    quest->StartGame();
    Step(2);
  }
};

TEST_F(SceneSounds, TheMainMenusSoundSwitchSilencesTheQuestThatFollows) {
  ASSERT_TRUE(world().LoadSceneNow("MainMenu"));
  Step(2);
  MainMenu* menu = MainMenu::instance(world());
  ASSERT_NE(menu, nullptr);
  EXPECT_FLOAT_EQ(heard->master, 1);
  menu->triggerAudio();
  EXPECT_FLOAT_EQ(heard->master, 0) << "off";
  ASSERT_NO_FATAL_FAILURE(StartFirstQuest());
  EXPECT_FLOAT_EQ(heard->master, 0) << "the switch holds across the scene load";
  // The switch works on the master level and not on the clips: the music is started as usual and
  // only its output is at 0.
  EXPECT_EQ(heard->Started("music_jungle"), 1) << "the music runs on silently, in time";
  ASSERT_TRUE(world().LoadSceneNow("MainMenu"));
  Step(2);
  // The menu is looked up again because the scene was loaded anew; the earlier `menu` pointer
  // belongs to the first load.
  MainMenu::instance(world())->triggerAudio();
  EXPECT_FLOAT_EQ(heard->master, 1) << "on again";
}

TEST_F(SceneSounds, AFightSoundsItsBitesHitsKillsAndTheWin) {
  ASSERT_NO_FATAL_FAILURE(StartFirstQuest());
  EXPECT_EQ(heard->Started("music_jungle"), 1);
  EXPECT_EQ(heard->Started("amb_underwater"), 1);
  EXPECT_EQ(heard->Started("amb_surface"), 1);
  GameObject* player = world().FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  GameSounds* board = GameSounds::Of(world());
  ASSERT_NE(board, nullptr);
  // Longer than one fade, so the underwater bed has reached its full level whatever the camera's
  // starting side.
  StepSeconds(board->ambienceFade + 0.1);
  EXPECT_TRUE(board->listenerUnderwater()) << "quests are played under water";
  EXPECT_FLOAT_EQ(heard->Last("amb_underwater")->volume, board->ambienceVolume);

  // A bite: the attack key swings, and the swing sounds.
  world().GetSystem<InputSystem>()->PressKey(Key::A);
  // The key is held for three frames, then thirty more run so that the swing can reach the moment
  // of its sound.
  Step(3);
  world().GetSystem<InputSystem>()->ReleaseKey(Key::A);
  Step(30);
  EXPECT_GE(heard->Started("sfx_bite"), 1);

  // Every enemy of the quest dies: kills sound, then the win.
  GameObject* level = quest->Quest[0].Level.Get();
  ASSERT_NE(level, nullptr);
  int enemies = 0;
  for (StatusC* status : level->GetComponentsInChildren<StatusC>()) {
    if (!status->gameObject().CompareTag("Enemy")) continue;
    status->OnDamage(100000, Elementala::Normal);
    ++enemies;
    // A cue plays once per gap, so enemies dying in the same frame would share one kill sound.
    // Spacing the deaths makes the count of sounds equal the count of enemies.
    StepSeconds(0.1);
  }
  // Without an enemy the comparison below would pass as 0 equals 0.
  ASSERT_GT(enemies, 0);
  EXPECT_EQ(heard->Started("sfx_kill"), enemies);
  EXPECT_EQ(heard->Started("sfx_success"), 0) << "not before the close-up";
  // Time for the close-up to finish, after which the quest is completed and the win sounds.
  StepSeconds(5);
  ASSERT_TRUE(quest->isCompleted);
  EXPECT_EQ(heard->Started("sfx_success"), 1);
  EXPECT_EQ(heard->Started("sfx_failure"), 0);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0) << (logs.Lines().empty() ? "" : logs.Lines().back().text);
}

TEST_F(SceneSounds, ThePlayersDeathSoundsTheFailureOnce) {
  ASSERT_NO_FATAL_FAILURE(StartFirstQuest());
  GameObject* player = world().FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  player->GetComponent<StatusC>()->OnDamage(100000, Elementala::Normal);
  Step(2);
  EXPECT_EQ(heard->Started("sfx_failure"), 1);
  // The death has already sounded the failure, so this call must set `Failed` without raising the
  // count.
  quest->QuestFail();  // declining the revive confirms it without a second sting
  StepSeconds(0.2);
  EXPECT_EQ(heard->Started("sfx_failure"), 1);
  EXPECT_TRUE(quest->Failed);
}

}  // namespace
}  // namespace tf::game::test
