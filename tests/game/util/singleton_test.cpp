// The singleton bases: finding or making the instance, and the persistent one keeping the first
// instance across a scene load.

#include <gtest/gtest.h>

#include "engine/core/component_registration.h"
#include "game/util/singleton.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

// Checks both singleton bases through two small components, one carrying an id that scene JSON can
// set and one with no data. The tests ask Instance for the component, then destroy its object or
// load another scene, step the world and ask again. Which object comes back, and how many exist,
// shows whether an instance was found, made or kept.
class Jukebox : public PersistentSingleton<Jukebox> {
  TF_COMPONENT(Jukebox, PersistentSingleton<Jukebox>)
 public:
  int32_t id = 0;
  static void Describe(ClassBuilder<Jukebox>& b) { b.Field("id", &Jukebox::id); }
};
TF_REGISTER_COMPONENT(Jukebox);

class Registry : public SceneSingleton<Registry> {
  TF_COMPONENT(Registry, SceneSingleton<Registry>)
};
TF_REGISTER_COMPONENT(Registry);

using SingletonTest = test::WorldFixture;

TEST_F(SingletonTest, SceneSingletonMakesOneWhenNoneIsPlaced) {
  Registry* first = Registry::Instance(world());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name(), "(singleton) Registry");
  EXPECT_EQ(Registry::Instance(world()), first);
  // The second call must find the first call's object; a count of one rules out a spare made on
  // the side.
  EXPECT_EQ(world().FindObjectsOfType<Registry>().size(), 1u);
}

TEST_F(SingletonTest, SceneSingletonFindsAPlacedOneAndLooksAgainAfterItGoes) {
  Registry* placed = Make("Placed")->AddComponent<Registry>();
  EXPECT_EQ(Registry::Instance(world()), placed);
  world().Destroy(&placed->gameObject());
  Step();
  Registry* next = Registry::Instance(world());
  ASSERT_NE(next, nullptr);
  // Compares names, not addresses: the placed component is gone by now, and a new one could be
  // allocated at the same address.
  EXPECT_NE(next->gameObject().name(), "Placed");
}

TEST_F(SingletonTest, PersistentSingletonKeepsTheFirstAcrossASceneLoad) {
  scenes().AddSceneFromString("First", R"({"objects": [{"name": "Music", "components": [{"type": "Jukebox", "id": 1}]}]})");
  scenes().AddSceneFromString("Second", R"({"objects": [{"name": "Music", "components": [{"type": "Jukebox", "id": 2}]},
                                                        {"name": "Ground"}]})");
  ASSERT_TRUE(world().LoadSceneNow("First"));
  Step();
  Jukebox* first = Jukebox::Instance(world());
  ASSERT_NE(first, nullptr);
  // The handle can be tested after the load, when the raw pointer might no longer be valid to
  // follow.
  ObjectRef firstObject(&first->gameObject());
  world().LoadScene("Second");
  Step(2);
  ASSERT_TRUE(firstObject);
  EXPECT_NE(world().Find("Ground"), nullptr);  // the load happened
  const auto all = world().FindObjectsOfType<Jukebox>();
  // Both scenes place a Jukebox, so keeping both would give two. The id of 1 then shows that the
  // survivor came from First, not Second.
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]->id, 1);
  EXPECT_EQ(Jukebox::Instance(world()), first);
}

TEST_F(SingletonTest, PersistentSingletonMadeOnDemandAlsoSurvives) {
  scenes().AddSceneFromString("Empty", R"({"objects": [{"name": "Ground"}]})");
  Jukebox* made = Jukebox::Instance(world());
  ASSERT_NE(made, nullptr);
  ObjectRef kept(&made->gameObject());
  world().LoadScene("Empty");
  Step(2);
  EXPECT_TRUE(kept);
  EXPECT_EQ(Jukebox::Instance(world()), made);
}

}  // namespace
}  // namespace tf::game
