// The player's animation and movement glue: the obstruction stop, the underwater fog at the water
// line, the aim-mode switch and both animation paths choosing the clips for moving, idling and
// attacking.

#include <gtest/gtest.h>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/input/input_system.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/render/render_settings.h"
#include "game/combat/arpg_camera.h"
#include "game/combat/attack_trigger.h"
#include "game/combat/obstruction_detector.h"
#include "game/combat/player_animation.h"
#include "game/combat/player_mecanim_animation.h"
#include "game/combat/switch_aim_mode.h"
#include "game/combat/underwater.h"
#include "game/combat/underwater_controller.h"
#include "game/combat/upper_body_animation_mix.h"
#include "packages/actionkit/character_motor.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {


// Checks the components that join player input to movement, camera, fog and animation, by faking
// axes and keys, stepping, and reading the state left behind. The obstruction fixture puts a wall
// ahead of a motor and watches its control switch. Fog and aim mode are tested on small scenes
// built inside their tests. Two further fixtures build the same kind of player twice, once on
// Animation clips and once on an Animator state machine, and step once so that start-up code has
// linked the parts. Input stays set until a test changes it, so a fresh key press needs a release
// and a step first.
class PlayerGlue : public test::WorldFixture {
 protected:
  InputSystem& input() { return InputSystem::Of(world()); }
};

// --- Obstruction ---------------------------------------------------------------------------------

class Obstruction : public PlayerGlue {
 protected:
  void SetUp() override {
    player = Make("Player");
    player->AddComponent<CharacterController>();
    motor = player->AddComponent<actionkit::CharacterMotor>();
    // Without gravity the player stays level with the wall, although the scene has no floor.
    motor->gravity = 0;
    GameObject* detectorObj = Make("Detector", player);
    GameObject* point = Make("Point", detectorObj);
    point->transform().SetLocalPosition({0, 0.5f, 1.0f});
    // Fields before enabling, as a scene sets them.
    detectorObj->SetActive(false);
    detector = detectorObj->AddComponent<ObstructionDetector>();
    detector->obstacleTags = {"Wall"};
    // Activation is the moment the detector renames its object and collects its points, so the
    // point child has to exist by now.
    detectorObj->SetActive(true);
    wall = Make("Wall");
    wall->SetTag("Wall");
    wall->transform().SetPosition({0, 0.5f, 1.6f});
    // The box is 0.2 thick around z = 1.6, so its near face is at 1.5, half a unit from the point
    // at z = 1. The distances 0.4 and 1 used later fall on either side of that gap.
    wall->AddComponent<BoxCollider>()->size = Vec3(4, 4, 0.2f);
    Step();
  }
  GameObject* player = nullptr;
  GameObject* wall = nullptr;
  actionkit::CharacterMotor* motor = nullptr;
  ObstructionDetector* detector = nullptr;
};

TEST_F(Obstruction, EnablingRenamesAndCollectsThePointsAndFindsTheParents) {
  EXPECT_EQ(detector->gameObject().name(), "ObstructionPointsParent");
  EXPECT_EQ(detector->obstructionPoints.size(), 1u);
  EXPECT_EQ(detector->Controller.Get(), motor);
  detector->gameObject().SetActive(false);
  detector->gameObject().SetActive(true);
  // There is still one point object; switching the detector off and on adds it to the list a
  // second time, because the list is not cleared.
  EXPECT_EQ(detector->obstructionPoints.size(), 2u);  // appended again
}

TEST_F(Obstruction, PushingIntoATaggedWallStopsAndPullingBackFreesAtOnce) {
  input().SetAxisOverride("Vertical", 1);
  Step();
  EXPECT_FALSE(motor->canControl);
  // The wall is still in reach here. Control comes back because of the pull direction, not because
  // the way is free.
  input().SetAxisOverride("Vertical", -1);
  Step();
  EXPECT_TRUE(motor->canControl);
  // A wall without an obstacle tag does not count; nor does one beyond the distance.
  wall->SetTag("Untagged");
  input().SetAxisOverride("Vertical", 1);
  Step();
  EXPECT_TRUE(motor->canControl);
  wall->SetTag("Wall");
  detector->obstructionDistance = 0.4f;
  Step();
  EXPECT_TRUE(motor->canControl);
  detector->obstructionDistance = 1;
  Step();
  EXPECT_FALSE(motor->canControl);
  // Releasing the stick leaves the switch as it is.
  input().SetAxisOverride("Vertical", 0);
  Step();
  EXPECT_FALSE(motor->canControl);
}

TEST_F(Obstruction, AnImmobileSwingKeepsControlOff) {
  auto* attacker = player->AddComponent<AttackTriggerC>();
  // The attack component joins the player after the detector was enabled in SetUp, so the test
  // links the two by hand.
  detector->Attacker = attacker;
  Step();
  motor->canControl = false;
  attacker->isAttacking = true;
  // Pulling back would normally free the motor within one step, so control staying off must come
  // from the running attack.
  input().SetAxisOverride("Vertical", -1);
  Step();
  EXPECT_FALSE(motor->canControl);
  attacker->isAttacking = false;
  Step();
  EXPECT_TRUE(motor->canControl);
}

// --- Underwater fog ------------------------------------------------------------------------------

TEST_F(PlayerGlue, FogSwitchesStrictlyBelowTheWaterLine) {
  RenderSettings& rs = world().State<RenderSettings>();
  // These above-water values are set before Underwater is added, since they are what it has to
  // bring back whenever the camera surfaces.
  rs.fog = false;
  rs.fogColor = {0.9f, 0.8f, 0.7f, 1};
  rs.fogDensity = 0.02f;
  rs.sky = SkyMode::Gradient;
  GameObject* cam = Make("Camera");
  auto* under = cam->AddComponent<Underwater>();
  struct Case {
    float y;
    // The heights alternate between the two sides, so each step after the first crosses the line.
    // Exactly 7 counts as above water, 6.999 as below.
    bool fog;
  } cases[] = {{20, false}, {6.999f, true}, {7, false}, {-3, true}, {7.001f, false}};
  for (const Case& c : cases) {
    cam->transform().SetPosition({0, c.y, 0});
    Step();
    EXPECT_EQ(under->isUnderwater(), c.fog) << c.y;
    EXPECT_EQ(rs.fog, c.fog) << c.y;
    if (c.fog) {
      EXPECT_EQ(rs.fogColor, Underwater::kFogColor);
      EXPECT_FLOAT_EQ(rs.fogDensity, 1.5f);
      EXPECT_EQ(rs.sky, SkyMode::None);
    } else {
      EXPECT_EQ(rs.fogColor, (Color{0.9f, 0.8f, 0.7f, 1}));
      EXPECT_FLOAT_EQ(rs.fogDensity, 0.02f);
      EXPECT_EQ(rs.sky, SkyMode::Gradient);
    }
  }
}

// --- Aim mode ------------------------------------------------------------------------------------

TEST_F(PlayerGlue, KeyPFlipsTheAimModeAndTheCameraTarget) {
  GameObject* camObj = Make("Camera");
  auto* cam = camObj->AddComponent<ARPGcameraC>();
  GameObject* player = Make("Player");
  GameObject* zoom = Make("Zoom", player);
  auto* attack = player->AddComponent<AttackTriggerC>();
  attack->Maincam = camObj;
  attack->cameraZoomPoint = zoom;
  attack->attackPoint = player;
  auto* aim = player->AddComponent<SwitchAimModeC>();
  Step();
  input().PressKey(Key::P);
  Step();
  EXPECT_EQ(attack->aimingType, AimType::Raycast);
  EXPECT_EQ(cam->target.Get(), zoom);
  EXPECT_FLOAT_EQ(cam->targetHeight, aim->targetHeightRayCast);
  EXPECT_TRUE(cam->lockOn);
  Step();  // held: no second flip
  EXPECT_EQ(attack->aimingType, AimType::Raycast);
  // The flip answers a new press, so the key has to be seen released for a frame before it can
  // switch the mode back.
  input().ReleaseKey(Key::P);
  Step();
  input().PressKey(Key::P);
  Step();
  EXPECT_EQ(attack->aimingType, AimType::Normal);
  EXPECT_EQ(cam->target.Get(), player);
  EXPECT_FLOAT_EQ(cam->targetHeight, 1.6f);
  EXPECT_FALSE(cam->lockOn);
}

// --- Legacy path ---------------------------------------------------------------------------------

class LegacyPath : public PlayerGlue {
 protected:
  void SetUp() override {
    player = Make("Player");
    model = Make("Model", player);
    upper = Make("Head", Make("Body", model));
    anim = model->AddComponent<Animation>();
    for (const char* n : {"idle", "swim", "swimRight", "swimLeft", "swimBack"})
      anim->AddClip(AnimationClip::Make(n, 1, WrapMode::Loop, PoseRecipe::Swim));
    for (const char* n : {"bite1", "bite2", "bite3"}) anim->AddClip(AnimationClip::Make(n, 0.4f, WrapMode::Once, PoseRecipe::Bite));
    anim->AddClip(AnimationClip::Make("hurt", 0.5f, WrapMode::Once, PoseRecipe::Hurt));
    attack = player->AddComponent<AttackTriggerC>();
    attack->useMecanim = true;  // the legacy glue clears it
    attack->mainModel = model;
    attack->attackPoint = player;
    // These entries give only names; the clips with lengths and poses were added to the Animation
    // under the same names.
    attack->attackCombo = {AnimationClip::Make("bite1"), AnimationClip::Make("bite2"), AnimationClip::Make("bite3")};
    glue = player->AddComponent<PlayerAnimationC>();
    glue->idle = AnimationClip::Make("idle");
    glue->run = AnimationClip::Make("swim");
    glue->right = AnimationClip::Make("swimRight");
    glue->left = AnimationClip::Make("swimLeft");
    glue->back = AnimationClip::Make("swimBack");
    glue->hurt = AnimationClip::Make("hurt");
    // Set before the first step, because start-up copies these speeds into the clip states.
    glue->runMaxAnimationSpeed = 1.5f;
    glue->backMaxAnimationSpeed = 0.8f;
    runBtn = Make("RunBtn");
    walkBtn = Make("WalkBtn");
    glue->runBtn = runBtn;
    glue->walkBtn = walkBtn;
    Step();
  }
  GameObject *player = nullptr, *model = nullptr, *upper = nullptr, *runBtn = nullptr, *walkBtn = nullptr;
  Animation* anim = nullptr;
  AttackTriggerC* attack = nullptr;
  PlayerAnimationC* glue = nullptr;
};

TEST_F(LegacyPath, StartUpClearsTheStateMachineFlagAndSetsSpeedsAndHurtLayer) {
  EXPECT_FALSE(attack->useMecanim);
  EXPECT_FLOAT_EQ(anim->State("swim")->speed, 1.5f);
  EXPECT_FLOAT_EQ(anim->State("swimRight")->speed, 1.5f);
  EXPECT_FLOAT_EQ(anim->State("swimBack")->speed, 0.8f);
  EXPECT_FLOAT_EQ(anim->State("idle")->speed, 1.0f);
  EXPECT_EQ(anim->State("hurt")->layer, PlayerAnimationC::kHurtLayer);
}

TEST_F(LegacyPath, StickPicksTheMovementClip) {
  struct Case {
    // Sideways input wins over forward: (0.5, 1) gives swimRight, not swim. Values as small as
    // 0.05 on both axes count as no input and give idle.
    float h, v;
    const char* clip;
  } cases[] = {{0, 1, "swim"}, {0.5f, 1, "swimRight"}, {-0.5f, 0, "swimLeft"}, {0, -1, "swimBack"}, {0.05f, 0.05f, "idle"}};
  for (const Case& c : cases) {
    input().SetAxisOverride("Horizontal", c.h);
    input().SetAxisOverride("Vertical", c.v);
    StepSeconds(0.3);  // past the 0.2 s cross-fade
    EXPECT_TRUE(anim->IsPlaying(c.clip)) << c.clip;
    int playing = 0;
    // Counting enabled states shows that the earlier clip was really switched off after the fade,
    // which IsPlaying on the new clip alone would not reveal.
    for (const auto& s : anim->states()) playing += s->enabled;
    EXPECT_EQ(playing, 1) << c.clip;
  }
}

TEST_F(LegacyPath, AttackPlaysTheComboOnItsOwnLayerOverTheSwim) {
  input().SetAxisOverride("Vertical", 1);
  StepSeconds(0.3);
  input().PressKey(Key::A);
  Step();
  EXPECT_TRUE(anim->IsPlaying("bite1"));
  EXPECT_EQ(anim->State("bite1")->layer, AttackTriggerC::kComboLayer);
  // The bite sits on its own layer, so starting it leaves the swim clip running underneath.
  EXPECT_TRUE(anim->IsPlaying("swim"));
}

TEST_F(LegacyPath, InTheAirTheClipThatPlaysGoesOn) {
  input().SetAxisOverride("Vertical", 1);
  StepSeconds(0.3);
  player->AddComponent<CharacterController>();  // never moved onto ground: not grounded
  // A centred stick would lead to idle in the fixture as built, which has no controller. The
  // controller added here is not grounded, and that holds the current clip.
  input().SetAxisOverride("Vertical", 0);
  StepSeconds(0.3);
  EXPECT_TRUE(anim->IsPlaying("swim"));
  EXPECT_FALSE(anim->IsPlaying("idle"));
}

TEST_F(LegacyPath, RunAndWalkButtonsSetTheSpeedAndSwapTheButtons) {
  glue->runBtnPressed();
  // Pressed twice on purpose: the button sets 2.5 outright, where adding 1 to the starting 1.5
  // each time would give 3.5.
  glue->runBtnPressed();
  EXPECT_FLOAT_EQ(glue->runMaxAnimationSpeed, 2.5f);
  EXPECT_FALSE(runBtn->activeSelf());
  EXPECT_TRUE(walkBtn->activeSelf());
  // No step lies between the button and this check, so the press itself must write the new speed
  // into the clip states.
  EXPECT_FLOAT_EQ(anim->State("swimLeft")->speed, 2.5f);
  glue->walkBtnPressed();
  EXPECT_FLOAT_EQ(anim->State("swim")->speed, 1.5f);
  EXPECT_TRUE(runBtn->activeSelf());
  EXPECT_FALSE(walkBtn->activeSelf());
}

TEST_F(LegacyPath, UpperBodyMixRestrictsTheListedClips) {
  auto* mix = player->AddComponent<UpperBodyAnimationMixC>();
  mix->mainModel = model;
  mix->upperBody = upper;
  mix->animationFile = {AnimationClip::Make("bite1"), AnimationClip::Make(""), AnimationClip::Make("bite2")};
  Step();
  EXPECT_TRUE(anim->State("bite1")->HasMixingTransforms());
  EXPECT_FALSE(anim->State("bite2")->HasMixingTransforms());  // after the first empty entry
}

// --- State-machine path --------------------------------------------------------------------------

class MecanimPath : public PlayerGlue {
 protected:
  void SetUp() override {
    player = Make("Player");
    player->SetTag("Player");
    player->AddComponent<CharacterController>();
    model = Make("Model", player);
    Make("Tail", model)->transform().SetLocalPosition({0, 0, -1});
    // The model stays inactive while the Animator is filled, so the machine first wakes with its
    // clips, parameters, states and transitions complete.
    model->SetActive(false);
    machine = model->AddComponent<Animator>();
    machine->clips = {AnimationClip::Make("idle", 1, WrapMode::Loop, PoseRecipe::Idle), AnimationClip::Make("swim", 1, WrapMode::Loop, PoseRecipe::Swim),
                      AnimationClip::Make("bite1", 0.4f, WrapMode::Once, PoseRecipe::Bite), AnimationClip::Make("jump", 0.5f, WrapMode::Once, PoseRecipe::Roar)};
    // The jump parameter starts as true so that the attack test can see it being cleared.
    machine->parameters = {{"horizontal", AnimatorParameterType::Float, 0}, {"vertical", AnimatorParameterType::Float, 0},
                           {"jump", AnimatorParameterType::Bool, 1}, {"hurt", AnimatorParameterType::Bool, 0},
                           {"isRunning", AnimatorParameterType::Bool, 0}};
    machine->states = {{"idle", "", 1, 0}, {"swim", "", 1, 0}, {"bite1", "", 1, 0}, {"jump", "", 1, 0}};
    AnimatorTransitionDesc go, stop, back;
    // Above 0.1 leads into swim and below 0.1 leads back to idle; a value of exactly 0.1 meets
    // neither condition, so the current state stays.
    go.from = "idle", go.to = "swim", go.conditions = {{"vertical", AnimatorConditionMode::Greater, 0.1f}};
    stop.from = "swim", stop.to = "idle", stop.conditions = {{"vertical", AnimatorConditionMode::Less, 0.1f}};
    // The swing returns to idle by exit time, without a condition. No transition leads into bite1,
    // so the attack has to start that state directly.
    back.from = "bite1", back.to = "idle", back.hasExitTime = true;
    machine->transitions = {go, stop, back};
    model->SetActive(true);
    attack = player->AddComponent<AttackTriggerC>();
    attack->mainModel = model;
    attack->attackPoint = player;
    attack->attackCombo = {AnimationClip::Make("bite1")};
    // Neither the animator nor the model is assigned to the glue here; its start-up has to find
    // both.
    glue = player->AddComponent<PlayerMecanimAnimationC>();
    player->AddComponent<UnderwaterControllerC>();
    Step();
  }
  bool In(const char* s) { return machine->GetCurrentAnimatorStateInfo(0).IsName(s); }
  GameObject *player = nullptr, *model = nullptr;
  Animator* machine = nullptr;
  AttackTriggerC* attack = nullptr;
  PlayerMecanimAnimationC* glue = nullptr;
};

TEST_F(MecanimPath, StartUpSetsTheFlagAndFindsTheMachine) {
  EXPECT_TRUE(attack->useMecanim);
  EXPECT_EQ(glue->animator.Get(), machine);
  EXPECT_EQ(glue->mainModel.Get(), model);
}

TEST_F(MecanimPath, MovingAndIdlingFollowTheStick) {
  input().SetAxisOverride("Vertical", 1);
  Step(2);
  EXPECT_TRUE(In("swim"));
  input().SetAxisOverride("Vertical", 0);
  Step(1);
  EXPECT_TRUE(In("swim"));  // the 0.1 s cross-fade into swim is not interrupted
  // With the step before, these frames outlast the 0.1 s fade, about 6 frames at 60 a second, so
  // the transition back to idle can start.
  Step(6);
  EXPECT_TRUE(In("idle"));
}

TEST_F(MecanimPath, AttackPlaysTheSwingStateAndClearsTheJump) {
  EXPECT_TRUE(machine->GetBool("jump"));
  input().PressKey(Key::A);
  Step();
  EXPECT_TRUE(In("bite1"));
  EXPECT_FALSE(machine->GetBool("jump"));
  EXPECT_TRUE(attack->isCasting);
  input().ReleaseKey(Key::A);
  // The bite clip lasts 0.4 s, so half a second carries it past its end.
  StepSeconds(0.5);
  EXPECT_TRUE(In("idle"));  // back by exit time
}

TEST_F(MecanimPath, FlinchMirrorsIntoHurtAndKeyRTogglesRunMode) {
  attack->flinch = true;
  Step();
  EXPECT_TRUE(machine->GetBool("hurt"));
  input().PressKey(Key::R);
  Step();
  EXPECT_FALSE(PlayerMecanimAnimationC::IsRunning(world()));  // ignored while flinching
  attack->flinch = false;
  // The press made while flinching was ignored; releasing the key now lets the next one count as
  // new.
  input().ReleaseKey(Key::R);
  Step();
  EXPECT_FALSE(machine->GetBool("hurt"));
  input().PressKey(Key::R);
  Step();
  EXPECT_TRUE(PlayerMecanimAnimationC::IsRunning(world()));
  EXPECT_TRUE(machine->GetBool("isRunning"));
}

TEST_F(PlayerGlue, CreatureTemplatesLoadAndAnimate) {
  for (const char* name : {"player_shark", "player_crocodile", "player_dinosaur"}) {
    GameObject* c = world().Instantiate(name, Vec3(0, 3, 0), Quat(1, 0, 0, 0));
    ASSERT_NE(c, nullptr) << name;
    GameObject* tail = c->transform().Find("Model/Body/Tail");
    ASSERT_NE(tail, nullptr) << name;
    const Quat rest = tail->transform().localRotation();
    auto* a = c->transform().Find("Model")->GetComponent<Animation>();
    auto* m = c->transform().Find("Model")->GetComponent<Animator>();
    // A creature may animate through either system, so one of the two components is enough, and
    // whichever exists is told to swim.
    ASSERT_TRUE(a || m) << name;
    if (a) a->Play("swim");
    if (m) m->Play("swim");
    Step(10);
    // The comparison is with the pose taken before playing, so a template whose clip does not move
    // the tail fails even if it loads.
    EXPECT_NE(tail->transform().localRotation(), rest) << name;
    EXPECT_FALSE(c->transform().Find("Model/Body/Head/Hats/HatCap")->activeSelf()) << name;
    // Removed at once, so the next creature, made at the same position, does not share the scene
    // with this one.
    world().DestroyImmediate(c);
  }
  EXPECT_EQ(scenes().errors().size(), 0u);
}

}  // namespace
}  // namespace tf::game
