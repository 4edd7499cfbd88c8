// The gameplay scene as a player meets it: after the briefing's start, the shark swims forward
// on W, rises on Space, and the follow camera keeps it in view.

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/pointer_routing/pointer_routing.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/terrain_collider.h"
#include "engine/render/render_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "game/combat/arpg_camera.h"
#include "game/combat/bullet_status.h"
#include "game/combat/creature_skins.h"
#include "game/combat/health_bar1.h"
#include "game/combat/underwater.h"
#include "game/creatures/enemy_ai.h"
#include "game/world/snap_to_terrain.h"
#include "tests/game/quest/quest_fixture.h"
#include "tests/support/ui_clicks.h"

namespace tf::game::test {
namespace {

// Loads the GamePlay scene and checks it by stepping frames, holding keys and clicking shown
// buttons, then reading transforms, tags, materials, fog and UI state. The fixture's constructor
// prepares the scene list, pointer routing and settings, but each test loads the scene itself, so
// a test that needs another quest or outfit writes its settings before the load. Tests that play
// go through StartFirstQuest, which leaves the quest controller in `quest`; tests that inspect the
// layout load the scene and step one frame at most. World, settings, logs and coins are shared
// through the base fixture, so a key or time scale left changed carries into the rest of the same
// test.
class GamePlayScene : public QuestFixture {
 public:
  GamePlayScene() {
    scenes().LoadSceneList();
    InstallPointerRouting(world());
    Settings::Of(world()).Set(keys::Tutorial, 1);
    // The level setting counts from 1: 1 is quest index 0, as 5 is quest index 4 in the bite test
    // below.
    Settings::Of(world()).Set(keys::CurrentLevel, 1);
  }
  /// Clicks a shown UI button through the pointer, as a player does.
  void Click(const std::string& path) { tf::test::ClickUi(*this, path); }
  /// Loads the scene, lets the briefing type out and presses its start.
  void StartFirstQuest() {
    // A failed ASSERT returns from this helper but not from the test that called it. That is why
    // callers wrap the call in ASSERT_NO_FATAL_FAILURE; without it they would go on with a null
    // quest.
    ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
    quest = QuestManager::ins(world());
    ASSERT_NE(quest, nullptr);
    FinishBriefing();
    quest->StartGame();
  }
};

TEST_F(GamePlayScene, TheSharkSwimsRisesAndStaysInView) {
  ASSERT_NO_FATAL_FAILURE(StartFirstQuest());
  // The log is read after thirty frames, so errors from the first updates count as well as those
  // from loading.
  Step(30);
  EXPECT_EQ(logs.Count(LogLevel::Error), 0) << (logs.Lines().empty() ? "" : logs.Lines().back().text);

  GameObject* player = world().FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  InputSystem& input = *world().GetSystem<InputSystem>();
  // Position and facing are copied before the key goes down, so a turn during the swim cannot
  // shift the reference they give.
  const Vec3 start = player->transform().position();
  const Vec3 facing = player->transform().forward();
  input.PressKey(Key::W);
  Step(90);
  input.ReleaseKey(Key::W);
  const Vec3 swum = player->transform().position();
  // The dot product keeps just the part of the movement that lies along the starting direction.
  // With a facing of (0, 0, 1), a move of (1, 0, 3) counts as 3 and the sideways 1 is ignored.
  EXPECT_GT(glm::dot(swum - start, facing), 2.0f) << "W swims along the facing";

  input.PressKey(Key::Space);
  Step(40);
  input.ReleaseKey(Key::Space);
  // Measured from the height at the end of the swim, so a climb made while W was held does not
  // pass for rising on Space.
  EXPECT_GT(player->transform().position().y, swum.y + 0.5f) << "Space rises";

  Camera* camera = Camera::Main(world());
  ASSERT_NE(camera, nullptr);
  // Viewport x and y run from 0 to 1 across the view and z is the depth in front of the camera.
  // The depth is needed too, because a point behind the camera can still project to x and y inside
  // that range.
  const Vec3 onScreen = camera->WorldToViewportPoint(player->transform().position());
  EXPECT_GT(onScreen.z, 0) << "in front of the camera";
  EXPECT_GT(onScreen.x, 0.1f);
  EXPECT_LT(onScreen.x, 0.9f);
  EXPECT_GT(onScreen.y, 0.05f);
  EXPECT_LT(onScreen.y, 0.95f);
}

// The three settings are indices into the wardrobe's lists: texture 2, hat 1 and glasses 0. They
// are set before the load because the scene dresses the creature as the quest starts up.
TEST_F(GamePlayScene, TheChosenSkinHatAndGlassesComeFromTheCreatureTemplate) {
  Settings::Of(world()).Set(keys::SetTexture, 2);
  Settings::Of(world()).Set(keys::SetHat, 1);
  Settings::Of(world()).Set(keys::SetGlasses, 0);
  ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
  quest = QuestManager::ins(world());
  ASSERT_NE(quest, nullptr);
  FinishBriefing();
  GameObject* player = FindAny("Player");
  const CreatureSkins* wardrobe = player->GetComponent<CreatureSkins>();
  ASSERT_NE(wardrobe, nullptr);
  // Guards the index 2 used on this list below.
  ASSERT_EQ(wardrobe->PlayerTextures.size(), 3u);
  ASSERT_TRUE(quest->PlayerSkin);
  EXPECT_TRUE(quest->PlayerSkin->transform().IsChildOf(*player)) << "the copy's own mesh, not the template's";
  EXPECT_EQ(quest->PlayerSkin->GetComponent<MeshRenderer>()->materials[0].texture, wardrobe->PlayerTextures[2].name);
  EXPECT_EQ(quest->BikiniSkin->GetComponent<MeshRenderer>()->materials[0].texture, wardrobe->BikiniTextures[2].name);
  // One hat shows and the others are hidden: index 0 is expected off, 1 on and 2 off again. The
  // glasses follow the same rule with index 0.
  for (size_t i = 0; i < wardrobe->Hats.size(); ++i) EXPECT_EQ(wardrobe->Hats[i]->activeSelf(), i == 1) << "hat " << i;
  for (size_t i = 0; i < wardrobe->Glasses.size(); ++i) EXPECT_EQ(wardrobe->Glasses[i]->activeSelf(), i == 0) << "glasses " << i;
}

// The game counts a creature out of the water above 60 and back in below 59.
constexpr float kOutOfWater = 60, kInWater = 59;

// Walks the placed creatures and requires each to have more than one unit of water below and above
// it, so none starts in the sand or breaks the surface.
TEST_F(GamePlayScene, EveryQuestsCreaturesStartInOpenWaterBetweenTheFloorAndTheSurface) {
  ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
  Step();
  const TerrainCollider* ground = TerrainCollider::Active(world());
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->gameObject().name(), "Terrain") << "creatures do not turn away from the ground itself";
  GameObject* surface = world().Find("Sea Surface");
  ASSERT_NE(surface, nullptr);
  const float waterTop = surface->transform().position().y;
  // The surface must lie strictly between the two thresholds. With the margin of 1 in inWater,
  // this also puts each creature below 59: a surface at 59.5 allows heights up to 58.5.
  EXPECT_GT(waterTop, kInWater);
  EXPECT_LT(waterTop, kOutOfWater);

  // SampleHeight is relative to the terrain object, so the object's own height is added to get the
  // floor. With the terrain at -5 and a sample of 20 the floor is 15, and a creature must be above
  // 16. Returning an AssertionResult lets a failure name the creature and both heights.
  auto inWater = [&](const GameObject& o) {
    const Vec3 p = o.transform().position();
    const float floor = ground->transform().position().y + ground->SampleHeight(p);
    return ::testing::AssertionResult(p.y > floor + 1 && p.y < waterTop - 1)
           << o.Path() << " at height " << p.y << " over a floor at " << floor;
  };
  GameObject* quests = world().Find("Quests");
  ASSERT_NE(quests, nullptr);
  int creatures = 0;
  // Quests holds one object per level and the creatures are children of those. Children without an
  // enemy AI are passed over.
  for (GameObject* level : quests->transform().children())
    for (GameObject* c : level->transform().children())
      if (c->GetComponentInChildren<EnemyAiBase>(true)) {
        ++creatures;
        EXPECT_TRUE(inWater(*c));
        // Its own bar over it, in the 3D view (the AI takes the first canvas among its children).
        const Canvas* bar = c->GetComponentInChildren<Canvas>(true);
        ASSERT_NE(bar, nullptr) << c->Path();
        EXPECT_EQ(bar->renderMode, CanvasRenderMode::WorldSpace) << c->Path();
        EXPECT_NE(c->GetComponent<HealthBar1>(), nullptr) << c->Path();
      }
  // Also keeps the loop above from passing because it found nothing to check.
  EXPECT_GT(creatures, 30);  // the creatures of the sea's own quests (the city holds its seven)
  for (GameObject* c : world().Find("Wildlife")->transform().children()) EXPECT_TRUE(inWater(*c));
  EXPECT_TRUE(inWater(*FindAny("Player")));
}

// Covers two kinds of scenery: colliders under Decorations must carry the Wall tag, and snapped
// pieces must sit at floor height plus their own offset.
TEST_F(GamePlayScene, ReefsAndWallsAreTaggedAndEveryDecorationStandsOnTheGround) {
  ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
  Step();
  const TerrainCollider* ground = TerrainCollider::Active(world());
  ASSERT_NE(ground, nullptr);
  int walls = 0, snapped = 0;
  for (Component* c : world().AllOfType(Collider::StaticType())) {
    const GameObject& o = c->gameObject();
    // Colliders elsewhere, such as those of creatures or the terrain, are free to carry other
    // tags.
    if (!o.transform().IsChildOf(*world().Find("Decorations"))) continue;
    EXPECT_EQ(o.tag(), "Wall") << o.Path() << ": solid scenery stops the camera and the obstruction detector";
    ++walls;
  }
  // This counts colliders, not objects, so a piece with two colliders adds two. Like the snapped
  // count below, the minimum stops an empty search from passing.
  EXPECT_GT(walls, 30);
  for (Component* c : world().AllOfType(SnapToTerrain::StaticType())) {
    const Vec3 p = c->transform().position();
    const float floor = ground->transform().position().y + ground->SampleHeight(p);
    // A piece over a floor at 20 with an offset of -0.5 must stand at 19.5, to within a
    // thousandth.
    EXPECT_NEAR(p.y, floor + static_cast<SnapToTerrain*>(c)->offset, 1e-3f) << c->gameObject().Path();
    ++snapped;
  }
  EXPECT_GT(snapped, 100);
  // Repeated scenery is placed as template instances at height 0; only a SnapToTerrain on the
  // instance's own root lifts the whole piece onto the floor (offsets sink it by at most 1).
  for (GameObject* d : world().Find("Decorations")->transform().children()) {
    const Vec3 p = d->transform().position();
    // The limit of 1.5 is the deepest offset of 1 plus half a unit of slack. Over a floor at 20 a
    // piece at 19 passes, while one left at height 0 fails.
    EXPECT_GE(p.y, ground->transform().position().y + ground->SampleHeight(p) - 1.5f) << d->Path() << " is buried";
  }
}

// Reads the collision matrix for the layers the hit templates use, without spawning or firing
// anything.
TEST_F(GamePlayScene, HitObjectsFlyThroughEachOtherButMeetCreaturesAndWalls) {
  ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
  const PhysicsWorld& physics = PhysicsWorld::Of(world());
  for (const char* name : {"hit_bite", "hit_enemy_bite", "hit_melee_swing", "hit_fired_shot", "hit_blast"}) {
    GameObject* hit = scenes().Template(world(), name);
    ASSERT_NE(hit, nullptr) << name;
    for (Component* c : hit->GetComponentsInChildren<Collider>(true)) {
      const int layer = c->gameObject().layer();
      EXPECT_TRUE(physics.GetIgnoreLayerCollision(layer, layer)) << name << ": " << c->gameObject().Path();
      // Together with the check above, this also rules out layer 0 for the hit's own collider:
      // there both queries would ask about the same pair and could not give different answers.
      EXPECT_FALSE(physics.GetIgnoreLayerCollision(layer, 0)) << name << ": it must still meet the world";
    }
  }
}

// Pauses twice, leaving once through Resume and once through Home, since each way out has to undo
// the freeze.
TEST_F(GamePlayScene, ThePauseButtonFreezesTheQuestAndResumeOrHomeLeaveIt) {
  ASSERT_NO_FATAL_FAILURE(StartFirstQuest());
  Step(2);
  ASSERT_NO_FATAL_FAILURE(Click("HUD/PauseButton"));
  EXPECT_TRUE(Shown("HUD/PausePanel"));
  Step(60);  // frames, not game seconds: those stop
  EXPECT_EQ(world().time().timeScale(), 0) << "time stops once the pause screen is up";
  ASSERT_NO_FATAL_FAILURE(Click("HUD/PausePanel/ResumeButton"));
  EXPECT_FALSE(Shown("HUD/PausePanel"));
  EXPECT_EQ(world().time().timeScale(), 1);
  EXPECT_TRUE(Shown("HUD/GameButtons"));

  ASSERT_NO_FATAL_FAILURE(Click("HUD/PauseButton"));
  ASSERT_NO_FATAL_FAILURE(Click("HUD/PausePanel/HomeButton"));
  Step(2);
  EXPECT_EQ(world().activeSceneName(), "MainMenu") << "home is the main menu";
  // The time scale belongs to the world, which outlives the scene change, so a freeze that was not
  // undone would stop game time in the menu as well.
  EXPECT_EQ(world().time().timeScale(), 1);
}

TEST_F(GamePlayScene, TheShopOpensFromThePauseAndReviveScreensAndClosesBackToThem) {
  ASSERT_NO_FATAL_FAILURE(StartFirstQuest());
  Step(2);
  ASSERT_NO_FATAL_FAILURE(Click("HUD/PauseButton"));
  ASSERT_NO_FATAL_FAILURE(Click("HUD/PausePanel/ShopButton"));
  EXPECT_TRUE(Shown("Shop Canvas/ShopPanel"));
  EXPECT_FALSE(Shown("HUD"));
  ASSERT_NO_FATAL_FAILURE(Click("Shop Canvas/ShopPanel/CloseButton"));
  EXPECT_FALSE(Shown("Shop Canvas"));
  EXPECT_TRUE(Shown("HUD/PausePanel"));
  Step(40);  // frames: Resume can be pressed once the pause screen has opened
  ASSERT_NO_FATAL_FAILURE(Click("HUD/PausePanel/ResumeButton"));
  ASSERT_FALSE(Shown("HUD/PausePanel"));

  // The revive offer: its price and the balance, the coin button only with enough coins.
  FindAny("Player")->GetComponent<StatusC>()->OnDamage(100000, Elementala::Normal);
  ASSERT_TRUE(Shown("HUD/RevivePanel"));
  Step(1);
  const int64_t balance = Coins(world());
  // The disabled coin button below proves something only if the player starts with less than the
  // price.
  ASSERT_LT(balance, QuestManager::kReviveCost);
  EXPECT_EQ(TextAt("HUD/RevivePanel/CoinsButton/Label"), "1000 coins");
  EXPECT_EQ(TextAt("HUD/RevivePanel/Balance"), "You have " + std::to_string(balance) + " coins");
  EXPECT_FALSE(FindAny("HUD/RevivePanel/CoinsButton")->GetComponent<Button>()->interactable);
  ASSERT_NO_FATAL_FAILURE(Click("HUD/RevivePanel/ShopButton"));
  EXPECT_TRUE(Shown("Shop Canvas"));
  AddCoins(world(), QuestManager::kReviveCost);  // bought in the shop
  ASSERT_NO_FATAL_FAILURE(Click("Shop Canvas/ShopPanel/CloseButton"));
  EXPECT_TRUE(Shown("HUD/RevivePanel"));
  EXPECT_FALSE(Shown("HUD/MapPanel")) << "the offer keeps the map hidden";
  EXPECT_EQ(FindAny("Player")->tag(), "Untagged");
  EXPECT_TRUE(FindAny("HUD/RevivePanel/CoinsButton")->GetComponent<Button>()->interactable);
  ASSERT_NO_FATAL_FAILURE(Click("HUD/RevivePanel/CoinsButton"));
  EXPECT_FALSE(Shown("HUD/RevivePanel"));
  // The shop coins cover the price exactly, so paying it returns the balance to where it began:
  // from 0, adding 1000 and paying 1000 gives 0 again.
  EXPECT_EQ(Coins(world()), balance);
  EXPECT_EQ(FindAny("Player")->tag(), "Player");
}

TEST_F(GamePlayScene, TheFifthQuestsBiteCarriesTheSharksAttackPlusSeven) {
  Settings::Of(world()).Set(keys::CurrentLevel, 5);  // quest index 4: attack bonus 4 + 3
  ASSERT_TRUE(world().LoadSceneNow("GamePlay"));
  quest = QuestManager::ins(world());
  ASSERT_NE(quest, nullptr);
  // StartFirstQuest is not used here because this quest also has its cut scene skipped before the
  // briefing is finished.
  quest->SkipCutScene();
  FinishBriefing();
  quest->StartGame();
  Step(2);
  const StatusC& shark = *FindAny("Player")->GetComponent<StatusC>();
  EXPECT_EQ(shark.addAtk, shark.atk + 7);
  InputSystem& input = *world().GetSystem<InputSystem>();
  input.SetVirtualKey(Key::A, true);
  BulletStatusC* bite = nullptr;
  // The bite may take some frames to appear, so the key stays held for up to 120 frames and the
  // search stops at the first frame with a match. Templates carry the same component, so
  // prototypes are skipped, and so are hits from other shooters.
  for (int i = 0; i < 120 && !bite; ++i) {
    Step(1);
    for (Component* c : world().AllOfType(BulletStatusC::StaticType()))
      if (!c->gameObject().IsPrototype() && static_cast<BulletStatusC*>(c)->shooter.Get() == FindAny("Player"))
        bite = static_cast<BulletStatusC*>(c);
  }
  input.SetVirtualKey(Key::A, false);
  ASSERT_NE(bite, nullptr) << "the bite key bites";
  // The creature's own attack of 12 plus the quest's 7 makes 19, which shows that the bonus
  // reaches the bite and not just the status.
  EXPECT_EQ(bite->playerAttack, 12 + 7);
}

// Tests the framing with viewport coordinates, where y grows upwards from 0 at the bottom edge.
TEST_F(GamePlayScene, TheCreatureSitsInTheLowerThirdWithWhatItBitesInClearViewAboveIt) {
  ASSERT_NO_FATAL_FAILURE(StartFirstQuest());
  Step(30);
  Camera* camera = Camera::Main(world());
  ASSERT_NE(camera, nullptr);
  const auto* follow = camera->GetComponent<ARPGcameraC>();
  ASSERT_NE(follow, nullptr);
  EXPECT_GE(follow->distance, follow->minDistance);
  EXPECT_LE(follow->distance, follow->maxDistance);
  EXPECT_FLOAT_EQ(follow->minDistance, 1);
  EXPECT_FLOAT_EQ(follow->maxDistance, 6);

  GameObject* player = world().FindWithTag("Player");
  ASSERT_NE(player, nullptr);
  Vec3 lo, hi;
  player->GetComponent<Collider>()->GetBounds(lo, hi);
  // The middle of the collider's bounds stands for the body, since the object's origin need not be
  // at its centre.
  const Vec3 body = (lo + hi) * 0.5f;
  const Vec3 top(body.x, hi.y, body.z);
  const Vec3 onScreen = camera->WorldToViewportPoint(body);
  EXPECT_NEAR(onScreen.x, 0.5f, 0.05f);
  EXPECT_GT(onScreen.y, 0.12f) << "the creature stays well inside the view";
  EXPECT_LT(onScreen.y, 0.36f) << "in the lower third, not in the middle";

  // A creature in front of the jaws, about a body length ahead at the same depth, shows above the
  // player creature's back, inside the view, and nearer than the fog's start.
  const Vec3 bitten = body + player->transform().forward() * 2.6f;
  const Vec3 bittenOnScreen = camera->WorldToViewportPoint(bitten);
  EXPECT_GT(bittenOnScreen.y, camera->WorldToViewportPoint(top).y) << "not hidden behind the creature";
  EXPECT_LT(bittenOnScreen.y, 0.9f);
  ASSERT_TRUE(world().State<RenderSettings>().fog);
  // Visibility is taken over the distance from the camera, not from the player, because fog builds
  // up along the line of sight. A value above 0.999 means practically none.
  EXPECT_GT(world().State<RenderSettings>().FogVisibility(math::Distance(camera->transform().position(), bitten)), 0.999f);
  EXPECT_GT(world().State<RenderSettings>().FogVisibility(math::Distance(camera->transform().position(), body)), 0.999f);
}

TEST_F(GamePlayScene, UnderWaterTheSeaFogsAndAboveItTheSkyIsClear) {
  ASSERT_NO_FATAL_FAILURE(StartFirstQuest());
  Step();
  Camera* camera = Camera::Main(world());
  ASSERT_NE(camera, nullptr);
  const auto* underwater = camera->GetComponent<Underwater>();
  ASSERT_NE(underwater, nullptr);
  // Held by reference, so the checks after the camera moves read the current settings and not a
  // copy from under water.
  const RenderSettings& rs = world().State<RenderSettings>();
  ASSERT_LT(camera->transform().position().y, kInWater);
  EXPECT_TRUE(underwater->isUnderwater());
  EXPECT_TRUE(rs.fog);
  EXPECT_GT(rs.FogVisibility(2), 0.99f) << "a creature close by is seen clearly";
  EXPECT_LT(rs.FogVisibility(80), 0.01f) << "the far side of the bay is lost in the water";

  // The follow camera would pull the view back to the player during the step, so it is switched
  // off before the camera is placed by hand. Height 75 is well above the threshold of 60.
  camera->GetComponent<ARPGcameraC>()->SetEnabled(false);
  camera->transform().SetPosition({0, 75, -60});
  Step();
  EXPECT_FALSE(underwater->isUnderwater());
  EXPECT_FALSE(rs.fog);
  EXPECT_EQ(rs.sky, SkyMode::Gradient);
}

}  // namespace
}  // namespace tf::game::test
