#pragma once
// A player creature with its attack controller in a small gameplay scene: the quest controller with
// its HUD (energy-ball button, map, game buttons), the follow camera with a shake, a settings store
// in a temporary folder, and hit-object templates whose carriers stay put so releases can be
// counted. Input goes through the virtual layer the touch controls feed.

#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/combat/arpg_camera.h"
#include "game/combat/attack_trigger.h"
#include "game/combat/bullet_status.h"
#include "game/combat/status.h"
#include "game/quest/quest_manager.h"
#include "game/shell/settings_keys.h"
#include "packages/actionkit/character_motor.h"
#include "packages/camerashake/camera_shake.h"
#include "tests/game/combat/attack_input.h"
#include "tests/support/temp_dir.h"
#include "tests/support/world_fixture.h"

namespace tf::game::test {

struct SceneOptions {
  bool mecanim = false;
  /// The AttackTriggerC fields beyond the fixture's own (a JSON fragment starting with a comma).
  std::string extraFields;
  /// The combo clips as a JSON list.
  std::string combo = R"([{"name": "bite1", "length": 0.6}, {"name": "bite2", "length": 0.6}, {"name": "bite3", "length": 0.6}])";
  bool withAttackPoint = true;
  /// Components added to the player before the controller (a JSON fragment ending with a comma).
  std::string glue;
  /// Whether the controller is given the scene's camera (else it may make one from a template).
  bool withCamera = true;
};

class AttackFixture : public tf::test::WorldFixture {
 public:
  AttackFixture() {
    settings.Open(dir / "settings.db");
    world().SetService(&settings);
    StartInput(world());  // before the first frame, so it joins from the start
    AudioSystem::Of(world()).AddClip(Clip("roar", 1.0));
    AudioSystem::Of(world()).AddClip(Clip("ouch", 1.0));
    AudioSystem::Of(world()).AddClip(Clip("chomp", 1.0));
    scenes().AddTemplateFromString("test_swing", R"({"object": {"name": "Swing", "components": [
      {"type": "BulletStatusC", "damage": 0, "damageMax": 0}]}})");
    scenes().AddTemplateFromString("test_bolt", R"({"object": {"name": "Bolt", "components": [
      {"type": "BulletStatusC", "damage": 0, "damageMax": 0, "AttackType": "Magic"}]}})");
    scenes().AddTemplateFromString("test_glow", R"({"object": {"name": "Glow"}})");
    scenes().AddTemplateFromString("test_point", R"({"object": {"name": "MadePoint"}})");
    scenes().AddTemplateFromString("test_camera", R"({"object": {"name": "MadeCamera", "components": [
      {"type": "Camera"}, {"type": "ARPGcameraC"}]}})");
  }
  ~AttackFixture() override {
    world_.reset();  // before the store it points at
    scenes_.reset();
  }

  static std::shared_ptr<AudioClip> Clip(const std::string& name, double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->samples.assign(static_cast<size_t>(seconds * kMixRate), 0.1f);
    return clip;
  }

  /// Loads the scene and runs one frame so every Start has run.
  void Load(const SceneOptions& o = {}) {
    const std::string animation =
        o.mecanim ? R"({"type": "Animator", "clips": [{"name": "bite1", "length": 0.6}, {"name": "bite2", "length": 0.6},
                     {"name": "bite3", "length": 0.6}, {"name": "spin", "length": 1}, {"name": "hurt", "length": 0.4},
                     {"name": "idle", "length": 1, "wrapMode": "Loop"}],
                     "parameters": [{"name": "jump", "type": "Bool", "defaultValue": 1}, {"name": "hurt", "type": "Bool"}],
                     "states": [{"name": "idle"}, {"name": "bite1"}, {"name": "bite2"}, {"name": "bite3"},
                                {"name": "spin"}, {"name": "hurt"}]})"
                  : R"({"type": "Animation", "playAutomatically": false,
                     "clips": [{"name": "idle", "length": 1, "wrapMode": "Loop"}, {"name": "hurt", "length": 0.4}]})";
    const std::string point = o.withAttackPoint ? R"("attackPoint": "Player/AttackPoint",)" : "";
    const std::string scene = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "ARPGcameraC"}, {"type": "CameraShake"}]},
      {"name": "UI", "children": [
        {"name": "GameBtns", "children": [
          {"name": "EnergyBall", "components": [{"type": "Image"}, {"type": "Button"}]},
          {"name": "AttacksLeft", "components": [{"type": "Text"}]}]},
        {"name": "Map"},
        {"name": "VideoPanel", "active": false},
        {"name": "Hurt", "active": false}]},
      {"name": "Quest", "components": [{"type": "QuestManager", "Player": ["Player"], "GameBtns": "UI/GameBtns",
        "mapPnl": "UI/Map", "EnergyBallAttackBtn": "UI/GameBtns/EnergyBall", "MainCam": "Main Camera"}]},
      {"name": "Player", "components": [
        {"type": "StatusC", "atk": 20, "matk": 30, "maxHealth": 100, "health": 100, "maxMana": 100, "mana": 100},
        {"type": "CharacterMotor", "gravity": 0},
        {"type": "AudioSource", "playOnAwake": false},
        )" + animation + "," + o.glue + R"(
        {"type": "AttackTriggerC", )" + point + R"( "attackPrefab": "test_swing", )" + (o.withCamera ? R"("Maincam": "Main Camera",)" : "") + R"(
         "useMecanim": )" + (o.mecanim ? "true" : "false") + R"(,
         "attackCombo": )" + o.combo + R"(, "hurt": {"name": "hurt", "length": 0.4},
         "specialAttackAnimation": {"name": "spin", "length": 1},
         "HurtPnl": "UI/Hurt", "AttacksLeft": "UI/GameBtns/AttacksLeft", "watchVideoPnl": "UI/VideoPanel",
         "sound": {"attackComboVoice": ["chomp", "", ""], "magicCastVoice": "roar", "hurtVoice": "ouch"},
         "skill": [
           {"skillName": "Spin", "skillPrefab": "test_bolt", "skillAnimation": {"name": "spin", "length": 1},
            "manaCost": 10, "castTime": 0.5, "skillDelay": 0.3, "castEffect": "test_glow"},
           {"skillName": "Roar", "skillPrefab": "test_bolt", "skillAnimation": {"name": "spin", "length": 1},
            "manaCost": 40, "whileAttack": "WalkFree"},
           {"skillName": "Empty"}])" + o.extraFields + R"(}],
       "children": [{"name": "AttackPoint", "position": [0, 0.3, 1]}, {"name": "ZoomPoint", "position": [0.5, 1.5, 0]}]}
    ]})";
    LoadJson(scene);
    Step();
    player = world().Find("Player");
    attack = player->GetComponent<AttackTriggerC>();
    status = player->GetComponent<StatusC>();
    motor = player->GetComponent<actionkit::CharacterMotor>();
    voice = player->GetComponent<AudioSource>();
    quest = world().FindObjectOfType<QuestManager>();
    camera = attack->Maincam ? attack->Maincam->GetComponent<ARPGcameraC>() : nullptr;
    label = world().Find("UI/GameBtns/AttacksLeft")->GetComponent<Text>();
    energyBall = world().Find("UI/GameBtns/EnergyBall")->GetComponent<Button>();
  }

  void HoldAttack(bool held) { HoldKey(Key::A, held); }
  /// Presses "Fire2" for one frame (the frame it goes down), then lets go.
  void TapFire2() {
    HoldButton("Fire2", true);
    Step();
    HoldButton("Fire2", false);
  }
  void HoldKey(Key key, bool held) { test::HoldKey(world(), key, held); }
  void HoldButton(const std::string& name, bool held) { test::HoldButton(world(), name, held); }

  /// Live hit objects carrying a damage carrier (template prototypes excluded).
  std::vector<BulletStatusC*> Hits() {
    std::vector<BulletStatusC*> out;
    for (Component* c : world().AllOfType(BulletStatusC::StaticType()))
      if (!c->gameObject().IsPrototype() && !c->IsDestroyRequested()) out.push_back(static_cast<BulletStatusC*>(c));
    return out;
  }
  /// Steps until `done` holds, at most `maxFrames` frames (a broken rule fails instead of hanging).
  template <class F>
  bool StepUntil(F done, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames && !done(); ++i) Step();
    return done();
  }
  int HitCount() { return static_cast<int>(Hits().size()); }
  double Now() { return world().time().time(); }

  /// The legacy combo clip playing now (index into the fixture's combo), or -1.
  int PlayingComboClip() {
    if (attack->useMecanim) {
      auto* machine = player->GetComponent<Animator>();
      AnimatorStateInfo s = machine->GetCurrentAnimatorStateInfo(0);
      for (int i = 0; i < 3; ++i)
        if (s.IsName("bite" + std::to_string(i + 1))) return i;
      return -1;
    }
    auto* anim = player->GetComponent<Animation>();
    for (int i = 0; i < 3; ++i)
      if (anim->IsPlaying("bite" + std::to_string(i + 1))) return i;
    return -1;
  }

  int32_t StoredAttacks() { return settings.GetInt("AttackCount", -99); }

  tf::test::TempDir dir;
  SettingsStore settings;
  GameObject* player = nullptr;
  AttackTriggerC* attack = nullptr;
  StatusC* status = nullptr;
  actionkit::CharacterMotor* motor = nullptr;
  AudioSource* voice = nullptr;
  QuestManager* quest = nullptr;
  ARPGcameraC* camera = nullptr;
  Text* label = nullptr;
  Button* energyBall = nullptr;
};

}  // namespace tf::game::test
