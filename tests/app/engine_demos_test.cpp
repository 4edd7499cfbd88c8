// The engine's demo scenes: outside the game's scene list, reachable by --engine-demo, and each
// shows what it demonstrates.

#include <gtest/gtest.h>

#include <string>

#include "app/demo_behaviours.h"
#include "app/game_app.h"
#include "app/options.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/support/temp_dir.h"

namespace tf::app::test {
namespace {

// Members are destroyed in reverse order, so the loader, which is built on the world, goes before
// it. Keep loader_ declared after world_.
class EngineDemo : public ::testing::Test {
 protected:
  // Registers the demo's name first and then reads the scene list, so the name is part of the list
  // when the world asks for the scene. A failed ASSERT here leaves only this helper; the calling
  // test runs on.
  void Load(const std::string& name) {
    world_.SetSceneSource(&loader_);
    loader_.AddUnlistedScene(name);
    ASSERT_TRUE(loader_.LoadSceneList());
    ASSERT_TRUE(world_.LoadSceneNow(name));
    ASSERT_TRUE(loader_.errors().empty()) << loader_.errors().front().text;
  }
  log::Capture quiet_;
  World world_;
  SceneLoader loader_{world_, DefaultContentRoot()};
};

TEST_F(EngineDemo, TheGamesSceneListLeavesTheDemosOut) {
  world_.SetSceneSource(&loader_);
  ASSERT_TRUE(loader_.LoadSceneList());
  ASSERT_GT(loader_.sceneNames().size(), 0u);
  // A negative index means that the list does not hold the name.
  for (std::string_view demo : kEngineDemoScenes) EXPECT_LT(loader_.IndexOf(demo), 0) << demo;
  // Listed on request, after the game's scenes, and still listed when the list is read again.
  const int gameScenes = static_cast<int>(loader_.sceneNames().size());
  loader_.AddUnlistedScene("Showcase");
  ASSERT_TRUE(loader_.LoadSceneList());
  // Indices start at 0, so with 12 game scenes, for example, they would take 0 to 11 and the added
  // demo 12.
  EXPECT_EQ(loader_.IndexOf("Showcase"), gameScenes);
  EXPECT_LT(loader_.IndexOf("Demo"), 0);
}

TEST_F(EngineDemo, DemoShowsItsObjectsToTheCameraAndSpinsTheBox) {
  Load("Demo");
  GameObject* cameraObject = world_.FindWithTag("MainCamera");
  ASSERT_NE(cameraObject, nullptr);
  const Camera* camera = cameraObject->GetComponent<Camera>();
  ASSERT_NE(camera, nullptr);
  int seen = 0;
  for (Component* c : world_.AllOfType(MeshRenderer::StaticType())) {
    const GameObject& o = c->gameObject();
    // Only the object's position is projected, not its mesh bounds. Viewport coordinates run from
    // 0 to 1 across the screen, so the limits keep a margin of 5% at each edge, and a positive z
    // means in front of the camera.
    const Vec3 v = camera->WorldToViewportPoint(o.transform().position());
    EXPECT_TRUE(v.x > 0.05f && v.x < 0.95f && v.y > 0.05f && v.y < 0.95f && v.z > 0)
        << o.name() << " at viewport " << v.x << ", " << v.y << ", " << v.z;
    ++seen;
  }
  // Guards the loop above, which would pass without checking anything if the scene had no mesh
  // renderers.
  EXPECT_EQ(seen, 3) << "the herald, the listener and the spinning box";

  GameObject* spinner = world_.Find("Listener/Spinner");
  ASSERT_NE(spinner, nullptr);
  const Quat before = spinner->transform().rotation();
  for (int i = 0; i < 10; ++i) world_.Step(1.0f / 60.0f);
  // For unit quaternions the dot product is the cosine of half the angle between them, and the
  // absolute value is taken because q and -q are the same rotation. 0.999 is a half angle of about
  // 2.6 degrees, so the box must have turned by more than about 5 degrees in the ten steps, a
  // sixth of a second.
  EXPECT_LT(std::abs(glm::dot(before, spinner->transform().rotation())), 0.999f) << "the box turned";
}

TEST_F(EngineDemo, ShowcaseButtonChargesTheRingAndItsLabel) {
  Load("Showcase");
  auto* button = world_.Find("Canvas/Panel/Sail Button")->GetComponent<Button>();
  auto* fill = world_.Find("Canvas/Panel/Charge/Fill")->GetComponent<Image>();
  auto* label = world_.Find("Canvas/Panel/Charge/Percent")->GetComponent<Text>();
  ASSERT_NE(button, nullptr);
  ASSERT_NE(fill, nullptr);
  ASSERT_NE(label, nullptr);
  // The amounts below count on from this starting value in the scene; another value there needs
  // new steps here.
  ASSERT_FLOAT_EQ(fill->fillAmount, 0.7f);
  // What the ring and its label must show after one click. The steps build on each other, so their
  // order matters: 0.7 goes up to 1.0 in three clicks, the fourth empties the ring and the fifth
  // shows that it fills again.
  struct Step {
    float amount;
    const char* text;
  };
  // Up by a tenth a click, then empty again after full.
  for (const Step& s : {Step{0.8f, "80%"}, Step{0.9f, "90%"}, Step{1.0f, "100%"}, Step{0.0f, "0%"}, Step{0.1f, "10%"}}) {
    button->Click();
    // Adding a tenth again and again in float gathers small rounding errors, hence the tolerance;
    // the label must still match exactly.
    EXPECT_NEAR(fill->fillAmount, s.amount, 1e-4f);
    EXPECT_EQ(label->text, s.text);
  }
}

TEST(EngineDemoRun, EachDemoRunsHeadlessFromTheCommandLine) {
  for (std::string_view demo : kEngineDemoScenes) {
    SCOPED_TRACE(demo);
    // A new folder for each demo, so that nothing one run stores can reach the next.
    tf::test::TempDir data;
    Options options;
    options.headless = true;
    options.frames = 3;
    options.engineDemo = std::string(demo);
    options.dataDir = data.Path().string();
    testing::internal::CaptureStderr();
    const int code = app::Run(options);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0) << err;
    // The text is checked besides the exit code, so a run that reports a scene it could not load
    // fails even if it ends with 0.
    EXPECT_EQ(err.find("cannot load scene"), std::string::npos) << err;
  }
}

}  // namespace
}  // namespace tf::app::test
