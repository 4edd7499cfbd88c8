// Set-up of the attack controller (defaults, missing attack point, made camera and point), what
// blocks the input, the hit reaction (flinch), the aim of the attack point and the special attack.

#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/primitive_colliders.h"
#include "engine/render/camera.h"
#include "game/creatures/global_condition.h"
#include "tests/game/combat/attack_fixture.h"

namespace tf::game {
namespace {

using test::AttackFixture;
using test::SceneOptions;

// Used to turn seconds into frames and as the tolerance for events that can only be seen at a
// frame boundary.
constexpr double kFrame = tf::test::WorldFixture::kFrameTime;

// Gives the angle in radians from the half-angle cosine. The absolute value is needed because q
// and -q are the same rotation, and the cap at 1 keeps rounding from pushing acos out of its
// range. For a quarter turn the dot product is about 0.7071, and 2 * acos of that is about 1.571.
float AngleBetween(const Quat& a, const Quat& b) { return 2 * std::acos(std::min(1.0f, glm::abs(glm::dot(a, b)))); }

class AttackReactionTest : public AttackFixture {
 protected:
  /// Frames rather than game seconds, so a stopped clock cannot hang the test.
  int SwingsWhileHeld(double seconds) {
    // The result is the growth in live hit objects, so it relies on the fixture's hits staying
    // alive while the button is held.
    const int before = HitCount();
    HoldAttack(true);
    // Adding 0.5 rounds to the nearest frame before the cast cuts off the fraction: a quotient of
    // 11.9999 gives 12 frames, not 11.
    Step(static_cast<int>(seconds / kFrame + 0.5));
    HoldAttack(false);
    return HitCount() - before;
  }
};

TEST_F(AttackReactionTest, SetUpTagsThePlayerAndWiresStatusCameraAndComboLayers) {
  Load();
  EXPECT_EQ(player->tag(), "Player");
  EXPECT_EQ(attack->mainModel.Get(), player);
  EXPECT_EQ(status->mainModel.Get(), player);
  EXPECT_FALSE(status->useMecanim);
  EXPECT_EQ(attack->QM.Get(), quest);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->target.Get(), player);
  EXPECT_EQ(camera->targetBody.Get(), player);
  EXPECT_FALSE(camera->lockOn);
  auto* anim = player->GetComponent<Animation>();
  for (const char* clip : {"bite1", "bite2", "bite3"}) {
    // The scene's Animation component lists only idle and hurt, so finding the combo clips here
    // shows that the set-up added them.
    ASSERT_NE(anim->State(clip), nullptr) << clip;
    EXPECT_EQ(anim->State(clip)->layer, AttackTriggerC::kComboLayer) << clip;
  }
  EXPECT_FALSE(attack->freeze);
}

TEST_F(AttackReactionTest, StateMachinePathCopiesItsSwitchToTheStatus) {
  Load({.mecanim = true});
  EXPECT_TRUE(status->useMecanim);
  // With mecanim set, the scene holds an Animator in place of the Animation component.
  EXPECT_EQ(player->GetComponent<Animation>(), nullptr);
  EXPECT_EQ(SwingsWhileHeld(0.2), 1);
}

TEST_F(AttackReactionTest, LegacyGlueHandsOverItsHurtClip) {
  Load({.glue = R"({"type": "PlayerAnimationC", "hurt": {"name": "wince", "length": 0.3, "recipe": "Hurt"}},)"});
  EXPECT_FALSE(attack->useMecanim);
  // The scene gives the controller a clip called "hurt"; the glue component's own clip has
  // replaced it by the end of the first frame.
  EXPECT_EQ(attack->hurt.name, "wince");
  attack->Flinch(Vec3(0));
  EXPECT_TRUE(player->GetComponent<Animation>()->IsPlaying("wince"));
}

TEST_F(AttackReactionTest, StateMachineGlueChoosesThePathAndPlaysTheSwings) {
  // The scene says legacy; the state-machine glue on the player decides before the set-up.
  Load({.mecanim = true, .extraFields = R"(, "useMecanim": false)", .glue = R"({"type": "PlayerMecanimAnimationC"},)"});
  EXPECT_TRUE(attack->useMecanim);
  EXPECT_TRUE(status->useMecanim);
  auto* machine = player->GetComponent<Animator>();
  // The scene gives this parameter a default of 1, so finding it false after the swing is a real
  // change.
  ASSERT_TRUE(machine->GetBool("jump"));
  HoldAttack(true);
  Step();
  HoldAttack(false);
  EXPECT_TRUE(machine->GetCurrentAnimatorStateInfo(0).IsName("bite1"));
  EXPECT_FALSE(machine->GetBool("jump")) << "the glue's attack animation clears the jump first";
}

TEST_F(AttackReactionTest, RaycastAimingTargetsTheZoomPointWithLockOn) {
  Load({.extraFields = R"(, "aimingType": "Raycast", "cameraZoomPoint": "Player/ZoomPoint")"});
  // The zoom point is a child of the player, so the camera aims at the child while targetBody
  // stays the player itself.
  EXPECT_EQ(camera->target.Get(), world().Find("Player/ZoomPoint"));
  EXPECT_EQ(camera->targetBody.Get(), player);
  EXPECT_TRUE(camera->lockOn);
}

TEST_F(AttackReactionTest, NormalAimingIgnoresTheZoomPoint) {
  // The same zoom point as in the Raycast test, but with the default aiming type, so the camera
  // must still target the player.
  Load({.extraFields = R"(, "cameraZoomPoint": "Player/ZoomPoint")"});
  EXPECT_EQ(camera->target.Get(), player);
}

TEST_F(AttackReactionTest, MissingAttackPointFreezesTheControllerForGood) {
  Load({.withAttackPoint = false});
  EXPECT_TRUE(logs.Contains("Please assign Attack Point", LogLevel::Error));
  EXPECT_TRUE(attack->freeze);
  EXPECT_EQ(label->text, "") << "the set-up stops before the counter label";
  EXPECT_EQ(SwingsWhileHeld(0.5), 0);
}

TEST_F(AttackReactionTest, AttackPointAndCameraAreMadeFromTemplatesWhenNotSet) {
  // The scene still has its Main Camera; it is only not given to the controller. The fixture reads
  // its camera pointer from the controller's Maincam, so the checks below look at the made one.
  Load({.extraFields = R"(, "attackPointPrefab": "test_point", "MaincamPrefab": "test_camera")",
        .withAttackPoint = false, .withCamera = false});
  ASSERT_TRUE(attack->attackPoint);
  EXPECT_EQ(attack->attackPoint->name(), "MadePoint");
  EXPECT_EQ(attack->attackPoint->transform().parent(), player);
  ASSERT_TRUE(attack->Maincam);
  EXPECT_EQ(attack->Maincam->name(), "MadeCamera");
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->target.Get(), player);
  EXPECT_FALSE(attack->freeze);
  EXPECT_EQ(label->text, "2");
  // A swing shows that the made attack point is usable and the controller was not left frozen.
  EXPECT_EQ(SwingsWhileHeld(0.2), 1);
}

TEST_F(AttackReactionTest, EachBlockerStopsTheInput) {
  struct Case {
    const char* name;
    // The flag switches the blocker on or off, so each case can undo itself before the next one
    // starts.
    std::function<void(AttackReactionTest&, bool)> set;
  };
  const Case cases[] = {
      {"freeze", [](AttackReactionTest& t, bool on) { t.attack->freeze = on; }},
      {"status freeze", [](AttackReactionTest& t, bool on) { t.status->freeze = on; }},
      {"freeze all", [](AttackReactionTest& t, bool on) { GlobalConditionC::Globals(t.world()).freezeAll = on; }},
      {"freeze player", [](AttackReactionTest& t, bool on) { GlobalConditionC::Globals(t.world()).freezePlayer = on; }},
      {"time scale 0", [](AttackReactionTest& t, bool on) { t.world().time().SetTimeScale(on ? 0.0f : 1.0f); }},
  };
  Load();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    k.set(*this, true);
    // With the time scale at 0 a wait in game seconds would never end, which is why the helper
    // counts frames.
    EXPECT_EQ(SwingsWhileHeld(0.5), 0);
    k.set(*this, false);
    EXPECT_EQ(SwingsWhileHeld(0.2), 1) << "released again";
    // The swing that proved the release has to finish first, or the next case could count its late
    // hit or be held up by its cool-down.
    ASSERT_TRUE(StepUntil([&] { return !attack->isCasting; }));
    StepSeconds(1.0);
  }
}

TEST_F(AttackReactionTest, FlinchPlaysVoiceClipAndShakeAndBlocksInputForHalfASecond) {
  Load();
  auto* shake = world().Find("Main Camera")->GetComponent<CameraShake>();
  // The panel starts inactive in the scene, so seeing it active after the hit is the work of the
  // flinch.
  GameObject* hurtPanel = world().Find("UI")->transform().Find("Hurt");
  ASSERT_NE(hurtPanel, nullptr);
  player->SendMessage("Flinch", Vec3(1, 0, 0));  // how the damage carrier reaches it
  // Taken before any frame is stepped, so the reaction is timed from the call itself.
  const double hit = Now();
  EXPECT_TRUE(attack->flinch);
  EXPECT_TRUE(hurtPanel->activeSelf());
  EXPECT_TRUE(voice->isPlaying());
  EXPECT_TRUE(player->GetComponent<Animation>()->IsPlaying("hurt"));
  EXPECT_TRUE(shake->isShaking());
  EXPECT_TRUE(motor->canControl) << "switched off and on again within the reaction";

  // The attack button is held through the whole reaction, so a swing that slips past the block
  // shows up as a hit in the loop.
  HoldAttack(true);
  while (attack->flinch && Now() < hit + 2) {
    Step();
    EXPECT_EQ(HitCount(), 0);
  }
  // The flag can only be seen to clear at a frame boundary, so the end may be off by one frame.
  EXPECT_NEAR(Now() - hit, 0.5, kFrame + 1e-6);
  EXPECT_FALSE(hurtPanel->activeSelf());
  StepSeconds(0.2);
  HoldAttack(false);
  // The button was never released, so the held input starts one swing as soon as the reaction
  // ends.
  EXPECT_EQ(HitCount(), 1);
}

TEST_F(AttackReactionTest, FlinchOnTheStateMachinePathPlaysTheHurtState) {
  Load({.mecanim = true});
  attack->Flinch(Vec3(0));
  EXPECT_TRUE(player->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("hurt"));
  EXPECT_TRUE(attack->flinch);
}

TEST_F(AttackReactionTest, FreezePlayerLeavesOnlyTheHurtVoice) {
  Load();
  auto* shake = world().Find("Main Camera")->GetComponent<CameraShake>();
  GlobalConditionC::Globals(world()).freezePlayer = true;
  attack->Flinch(Vec3(0, 0, 1));
  // The voice comes before the freeze check in the reaction: it plays although the flag, the shake
  // and the clip are all held back.
  EXPECT_TRUE(voice->isPlaying());
  EXPECT_FALSE(attack->flinch);
  EXPECT_FALSE(shake->isShaking());
  EXPECT_FALSE(player->GetComponent<Animation>()->IsPlaying("hurt"));
}

TEST_F(AttackReactionTest, ADeadPlayerFlinchesSilently) {
  Load();
  // Health is written directly. The reaction still sets its flag at zero health and leaves out
  // only the voice.
  status->health = 0;
  attack->Flinch(Vec3(0));
  EXPECT_FALSE(voice->isPlaying());
  EXPECT_TRUE(attack->flinch);
}

TEST_F(AttackReactionTest, AttackPointFollowsTheCameraAimOnlyWithNormalAiming) {
  struct Case {
    const char* aiming;
    bool follows;
  };
  for (const Case& k : {Case{"Normal", true}, Case{"Raycast", false}}) {
    SCOPED_TRACE(k.aiming);
    Load({.extraFields = std::string(R"(, "aimingType": ")") + k.aiming + "\""});
    // The JSON fragment is built for each case, since the aiming type is read when the scene
    // loads.
    camera->SetOrbit(70, 30);
    Step(3);
    const Quat point = attack->attackPoint->transform().rotation();
    // Guards the test itself: if the camera's aim were still close to no rotation, the two cases
    // below could not be told apart from an unturned player.
    EXPECT_GT(AngleBetween(camera->aim, Quat(1, 0, 0, 0)), 0.1f);
    // With Normal aiming the point matches the camera's aim to a thousandth of a radian; with
    // Raycast it keeps the rotation of the player it hangs from.
    if (k.follows)
      EXPECT_LT(AngleBetween(point, camera->aim), 1e-3f);
    else
      EXPECT_LT(AngleBetween(point, player->transform().rotation()), 1e-3f);
    // Load() finds the player by name, so the old player and camera must be gone before the second
    // case loads the scene again.
    world().DestroyImmediate(player);
    world().DestroyImmediate(world().Find("Main Camera"));
    Step();
  }
}

TEST_F(AttackReactionTest, AimingLooksAtTargetsOfTheAimTagsOnly) {
  struct Case {
    const char* tag;  // null: nothing in front
    bool looks;
  };
  const Case cases[] = {{"Enemy", true}, {"Building", true}, {"Props", true}, {"Vehicle", true},
                        {"Wall", false}, {nullptr, false}};
  Load();
  GameObject* camObject = world().Find("Main Camera");
  camObject->GetComponent<ARPGcameraC>()->SetEnabled(false);  // hold the camera where the case puts it
  camObject->transform().SetPositionAndRotation(Vec3(0, 2, -10), Quat(1, 0, 0, 0));
  // The aim is turned 45 degrees away from where the camera object faces. A ray along the aim
  // would miss the target, and taking over the aim can be told from looking at the target.
  camera->aim = math::Euler(Vec3(0, 45, 0));
  Transform& point = attack->attackPoint->transform();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.tag ? k.tag : "nothing");
    // A third heading, so the outcomes stay apart: -30 degrees means unchanged, 45 means the
    // camera's aim, and anything else the target.
    const Quat before = math::Euler(Vec3(0, -30, 0));
    GameObject* target = nullptr;
    if (k.tag) {
      target = Make("Target");
      target->SetTag(k.tag);
      target->transform().SetPosition(Vec3(0, 2, 8));
      target->AddComponent<BoxCollider>();
    }
    Step();
    attack->SetEnabled(false);  // keep the per-frame aim from turning the point between checks
    point.SetRotation(before);
    // Called by hand: disabling the component stops its per-frame work but not a direct call.
    attack->Aiming();
    if (k.looks) {
      // The box is centred at z 8 and its near face lies at 7.5, so that is where a ray from the
      // camera meets it. A dot product of 0.999 allows about 2.6 degrees.
      const Vec3 wanted = glm::normalize(Vec3(0, 2, 7.5f) - point.position());
      EXPECT_GT(glm::dot(point.forward(), wanted), 0.999f);
    } else if (k.tag) {
      EXPECT_LT(AngleBetween(point.rotation(), before), 1e-4f) << "left unchanged";
    } else {
      EXPECT_LT(AngleBetween(point.rotation(), camera->aim), 1e-4f) << "takes the camera's aim";
    }
    attack->SetEnabled(true);
    // Removed at once, so the next case's ray cannot hit the old target. The last case needs
    // nothing at all in front of the camera.
    if (target) world().DestroyImmediate(target);
  }
}

TEST_F(AttackReactionTest, SpecialAttackPlaysItsStateAndHoldsTheMotor) {
  Load({.mecanim = true});
  attack->specialAttack();
  EXPECT_TRUE(player->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("spin"));
  // The special attack switches control off and leaves it off, unlike a flinch, which switches it
  // off and on again.
  EXPECT_FALSE(motor->canControl);
  attack->Flinch(Vec3(0));  // a later routine of the controller gives control back
  EXPECT_TRUE(motor->canControl);
}

}  // namespace
}  // namespace tf::game
