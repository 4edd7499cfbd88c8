// The bite's aim and feel: the cone and reach that pick a creature (in and out of them, behind a
// wall), which creature the ring marks when there are several, the bite turned onto it, and the
// flash and camera shake that come with a landed bite and never with a miss.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/aim_assist.h"
#include "game/combat/attack_trigger.h"
#include "game/combat/bite_aim.h"
#include "game/combat/bite_feedback.h"
#include "game/combat/bullet_status.h"
#include "game/combat/hit_flash.h"
#include "game/combat/status.h"
#include "game/shell/game_sounds.h"
#include "packages/camerashake/camera_shake.h"
#include "packages/popuptext/popup_text.h"
#include "tests/game/combat/attack_input.h"
#include "tests/support/recording_audio_device.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

using tf::test::RecordingAudioDevice;

// --- The cone on its own ---------------------------------------------------------------------

TEST(AimCone, PicksWhatIsInsideTheConeAndWithinReach) {
  AimCone cone;  // from the origin along +z, 20 degrees either side, reaching 1.8
  auto at = [](float degrees, float distance, float up = 0) {
    const float r = degrees * math::kDeg2Rad;
    return Vec3(std::sin(r) * distance, up, std::cos(r) * distance);
  };
  struct Case {
    const char* what;
    Vec3 centre;
    float radius;
    bool picked;
  };
  const Case cases[] = {
      {"straight ahead, close", at(0, 1.2f), 0.5f, true},
      {"straight ahead, body just within reach", at(0, 2.25f), 0.5f, true},
      {"straight ahead, body just beyond reach", at(0, 2.35f), 0.5f, false},
      {"a small body at the same place is out", at(0, 2.25f), 0.2f, false},
      {"15 degrees to the left", at(-15, 1.5f), 0.5f, true},
      {"25 degrees to the right", at(25, 1.5f), 0.5f, false},
      {"behind", at(180, 1.0f), 0.5f, false},
      {"close but well above", Vec3(0, 1.5f, 0.8f), 0.5f, false},
      {"slightly above, ahead", Vec3(0, 0.3f, 1.5f), 0.5f, true},
      {"the bite leaves inside the body, its middle just below", Vec3(0.1f, -0.3f, 0), 0.5f, true},
      {"just below but not round the bite's start", Vec3(0.1f, -0.6f, 0), 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AimCandidate one[] = {{c.centre, c.radius}};
    EXPECT_EQ(PickAimTarget(cone, one, [](size_t) { return false; }), c.picked ? 0 : -1);
  }
}

TEST(AimCone, NearestTheAxisWinsAndBlockedOnesAreSkipped) {
  AimCone cone;
  // A closer creature near the cone's rim and a farther one on its axis: the one pointed at wins.
  const AimCandidate two[] = {{Vec3(0.35f, 0, 1.1f), 0.5f}, {Vec3(0, 0, 2.0f), 0.5f}};
  EXPECT_EQ(PickAimTarget(cone, two, [](size_t) { return false; }), 1);
  // With scenery before the one on the axis, the other is taken; with both blocked, none.
  EXPECT_EQ(PickAimTarget(cone, two, [](size_t i) { return i == 1; }), 0);
  EXPECT_EQ(PickAimTarget(cone, two, [](size_t) { return true; }), -1);
  // Turned onto the chosen one, the bite's forward points at its middle.
  const Quat turned = AimAt(cone.origin, two[0].centre, Quat(1, 0, 0, 0));
  EXPECT_NEAR(glm::dot(turned * math::kForward, glm::normalize(two[0].centre)), 1.0f, 1e-5f);
}

// --- A player creature with its bite --------------------------------------------------------

class BiteArena : public tf::test::WorldFixture {
 public:
  BiteArena() { Build(); }

  /// A new world with the same arena, for the next case of a table.
  void ResetWorldAndArena() {
    ResetWorld();
    heard->voices.clear();
    Build();
  }

  void Build() {
    AudioSystem::Of(world()).UseDevice(std::make_unique<RecordingAudioDevice>(heard));
    game::test::StartInput(world());
    // The game's bite: a long box that follows its biter for a fifth of a second.
    scenes().AddTemplateFromString("test_bite", R"({"object": {"name": "Bite", "components": [
      {"type": "BoxCollider", "isTrigger": true, "size": [1.0, 0.8, 3.6]},
      {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
      {"type": "BulletStatusC", "damage": 6, "damageMax": 12},
      {"type": "BulletSetParentC", "duration": 0.2}]}})");
    scenes().AddTemplateFromString("test_ring", R"({"object": {"name": "Ring", "components": [
      {"type": "MeshRenderer", "primitive": "Quad"}]}})");
    scenes().AddTemplateFromString("test_popup", R"({"object": {"name": "Popup", "components": [{"type": "PopupText"}]}})");
    LoadJson(R"({"objects": [
      {"name": "Sounds", "components": [{"type": "GameSounds", "playMusic": false, "playAmbience": false}]},
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -5],
       "components": [{"type": "Camera"}, {"type": "CameraShake"}]},
      {"name": "Player", "components": [
        {"type": "StatusC", "atk": 5, "maxHealth": 100, "health": 100},
        {"type": "AttackTriggerC", "attackPoint": "Player/AttackPoint", "attackPrefab": "test_bite", "Maincam": "Main Camera",
         "attackCombo": [{"name": "bite1", "length": 0.6}, {"name": "bite2", "length": 0.6}, {"name": "bite3", "length": 0.6}]},
        {"type": "BiteAim", "ring": "test_ring"},
        {"type": "BiteFeedback", "missPopup": "test_popup"}],
       "children": [{"name": "AttackPoint", "position": [0, 0.6, 1.6]}]}
    ]})");
    Step();
    player = world().Find("Player");
    aim = player->GetComponent<BiteAim>();
    feedback = player->GetComponent<BiteFeedback>();
    shake = world().Find("Main Camera")->GetComponent<CameraShake>();
  }

  /// A counted enemy: a unit box body (a ball of radius 0.5 inside it) with a lit-up-able material.
  GameObject* Enemy(const std::string& name, Vec3 at, int32_t health = 1000) {
    GameObject* o = Make(name);
    o->SetTag("Enemy");
    o->transform().SetPosition(at);
    o->AddComponent<BoxCollider>();
    auto* s = o->AddComponent<StatusC>();
    s->maxHealth = s->health = health;
    auto* r = o->AddComponent<MeshRenderer>();
    r->materials = {Material{}, Material{}};
    r->materials[1].emission = Color{0.1f, 0.2f, 0.3f, 1};
    return o;
  }
  void Wall(Vec3 at, Vec3 size) {
    GameObject* o = Make("Wall");
    o->SetTag("Wall");
    o->transform().SetPosition(at);
    o->AddComponent<BoxCollider>()->size = size;
  }
  /// One bite: the key held until it leaves, then let go.
  void Bite() {
    game::test::HoldKey(world(), Key::A, true);
    Step();
    game::test::HoldKey(world(), Key::A, false);
  }
  template <class F>
  bool StepUntil(F done, int maxFrames = 240) {
    for (int i = 0; i < maxFrames && !done(); ++i) Step();
    return done();
  }
  BulletStatusC* LiveBite() {
    for (Component* c : world().AllOfType(BulletStatusC::StaticType()))
      if (!c->gameObject().IsPrototype() && !c->IsDestroyRequested()) return static_cast<BulletStatusC*>(c);
    return nullptr;
  }

  std::shared_ptr<RecordingAudioDevice::Log> heard = std::make_shared<RecordingAudioDevice::Log>();
  GameObject* player = nullptr;
  BiteAim* aim = nullptr;
  BiteFeedback* feedback = nullptr;
  CameraShake* shake = nullptr;
};

// The player stands at the origin facing +z; its bite leaves 0.6 up and, following the biter,
// settles level with it along z, reaching 1.8 ahead.
TEST_F(BiteArena, ConeReachAndWallsDecideWhatTheBiteTurnsTo) {
  ASSERT_NEAR(aim->BiteReach(), 1.8f, 1e-5f);
  struct Case {
    const char* what;
    Vec3 enemy;
    bool wall;
    bool dead;
    bool picked;
  };
  const Case cases[] = {
      {"ahead within reach", {0, 0.6f, 2.0f}, false, false, true},
      {"ahead out of reach", {0, 0.6f, 2.6f}, false, false, false},
      {"within reach, 12 degrees aside", {0.42f, 0.6f, 1.96f}, false, false, true},
      {"within reach, 35 degrees aside", {1.15f, 0.6f, 1.64f}, false, false, false},
      {"ahead within reach behind a wall", {0, 0.6f, 2.0f}, true, false, false},
      {"ahead within reach but dead", {0, 0.6f, 2.0f}, false, true, false},
      {"right above", {0, 2.6f, 0.8f}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* enemy = Enemy("Shark", c.enemy, c.dead ? 0 : 1000);
    if (c.wall) Wall({0, 0.6f, 1.1f}, {3, 3, 0.2f});
    Step();
    EXPECT_EQ(aim->target(), c.picked ? enemy : nullptr);
    EXPECT_EQ(aim->ringObject()->activeSelf(), c.picked) << "the ring shows exactly while there is a target";
    for (GameObject* o : world().Roots())
      if (o->name() == "Shark" || o->name() == "Wall") world().Destroy(o);
    Step();
  }
}

TEST_F(BiteArena, TheRingMarksTheCreatureNearestTheAimAndTheBiteTurnsOntoIt) {
  GameObject* aside = Enemy("Near Aside", {0.5f, 0.6f, 1.3f});     // closer, 21 degrees off: outside
  GameObject* ahead = Enemy("Farther Ahead", {0.3f, 0.6f, 2.1f});  // farther, 8 degrees off
  GameObject* gone = Enemy("Dead Ahead", {0, 0.6f, 1.5f}, 0);       // on the axis but dead
  Step();
  ASSERT_EQ(aim->target(), ahead);
  (void)aside;
  (void)gone;
  // The ring faces the camera, just in front of the marked body, larger than it.
  GameObject* ring = aim->ringObject();
  ASSERT_TRUE(ring->activeSelf());
  const Vec3 toCamera = glm::normalize(world().Find("Main Camera")->transform().position() - ahead->transform().position());
  EXPECT_NEAR(glm::length(ring->transform().position() - (ahead->transform().position() + toCamera * 0.5f)), 0, 1e-3f);
  EXPECT_GT(ring->transform().localScale().x, 1.0f);

  // A bite released now leaves turned onto the marked one; the attack point keeps its aim.
  Bite();
  ASSERT_TRUE(StepUntil([&] { return LiveBite() != nullptr; }));
  BulletStatusC* bite = LiveBite();
  const Vec3 from(0, 0.6f, 0);  // the attack point's place, level with the biter along z
  const Vec3 wanted = glm::normalize(ahead->transform().position() - from);
  EXPECT_NEAR(glm::dot(bite->transform().forward(), wanted), 1.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(world().Find("Player/AttackPoint")->transform().forward(), math::kForward), 1.0f, 1e-5f);

  // With the assist off the ring still marks it, but the bite goes straight.
  ASSERT_TRUE(StepUntil([&] { return LiveBite() == nullptr; }));
  StepSeconds(1.5);  // past the combo's pauses
  aim->assist = false;
  Bite();
  ASSERT_TRUE(StepUntil([&] { return LiveBite() != nullptr; }));
  EXPECT_NEAR(glm::dot(LiveBite()->transform().forward(), math::kForward), 1.0f, 1e-5f);
  EXPECT_EQ(aim->target(), ahead);
}

TEST_F(BiteArena, ALandedBiteFlashesTheTargetAndShakesTheCameraAMissDoesNeither) {
  struct Case {
    const char* what;
    Vec3 enemy;
    bool lands;
  };
  for (const Case& c : {Case{"in reach", {0, 0.6f, 2.0f}, true}, Case{"out of reach", {0, 0.6f, 4.0f}, false}}) {
    SCOPED_TRACE(c.what);
    ResetWorldAndArena();
    GameObject* enemy = Enemy("Shark", c.enemy);
    auto* renderer = enemy->GetComponent<MeshRenderer>();
    Step();
    Bite();
    ASSERT_TRUE(StepUntil([&] { return feedback->landed() + feedback->missed() > 0; }));
    EXPECT_EQ(feedback->landed(), c.lands ? 1 : 0);
    EXPECT_EQ(feedback->missed(), c.lands ? 0 : 1);
    auto* flash = enemy->GetComponent<HitFlash>();
    EXPECT_EQ(flash != nullptr && flash->flashing(), c.lands);
    EXPECT_EQ(shake->isShaking(), c.lands);
    EXPECT_EQ(heard->Started("sfx_swish"), c.lands ? 0 : 1);
    if (c.lands) {
      EXPECT_LT(enemy->GetComponent<StatusC>()->health, 1000);
      EXPECT_EQ(renderer->materials[0].emission.r, flash->color.r);
      EXPECT_EQ(renderer->materials[1].emission.g, flash->color.g);
      // The flash is brief and gives the materials back what they had; the shake is light.
      Step();
      EXPECT_LE(glm::length(shake->offset()), feedback->shakeMagnitude + 1e-5f);
      StepSeconds(0.3);
      EXPECT_FALSE(flash->flashing());
      EXPECT_EQ(renderer->materials[0].emission.r, 0.0f);
      EXPECT_EQ(renderer->materials[1].emission.g, 0.2f);
      EXPECT_FALSE(shake->isShaking());
    } else {
      EXPECT_EQ(enemy->GetComponent<StatusC>()->health, 1000);
      int misses = 0;
      for (Component* p : world().AllOfType(PopupText::StaticType()))
        if (!p->gameObject().IsPrototype() && static_cast<PopupText*>(p)->text == "miss") ++misses;
      EXPECT_EQ(misses, 1) << "a small \"miss\" where the bite went";
    }
  }
}

}  // namespace
}  // namespace tf::game
