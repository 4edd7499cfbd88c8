// The lifecycle contract of docs/engine.md, as a table of scenarios with the exact hook order.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/component_registration.h"
#include "tests/engine/core/probe.h"
#include "tests/support/world_fixture.h"

namespace tf::test {
namespace {

// A probe that keeps the first instance per world and destroys later duplicates.
class SoloProbe : public Probe {
  TF_COMPONENT(SoloProbe, Probe)
 public:
  struct Statics {
    Ref<SoloProbe> ins;
  };
  void Awake() override {
    // The base call comes first so that a duplicate's Awake is journaled too; the duplicate
    // singleton scenario expects that second s.Awake.
    Probe::Awake();
    // This must stay a reference, because the assignment below has to write into the slot kept by
    // the world, not into a local copy.
    Ref<SoloProbe>& ins = world().State<Statics>().ins;
    if (ins && ins.Get() != this) {
      // Destroy only queues the removal, so this object still gets its OnEnable. Returning here
      // leaves the first instance in the slot and keeps the duplicate from being marked
      // persistent, so it still belongs to its scene and goes when that scene is replaced.
      world().Destroy(&gameObject());
      return;
    }
    ins = this;
    world().DontDestroyOnLoad(&gameObject());
  }
};
TF_REGISTER_COMPONENT(SoloProbe);

// Journal entries have the form label.Hook, so this text cannot be mistaken for one.
constexpr const char* kMarker = "--";

struct Scenario {
  const char* name;
  // Takes the base type, so a scenario that needs Mark or ProbeOf casts down. That cast is valid
  // only because HookOrderTable passes a LifecycleOrder.
  std::function<void(WorldFixture&)> run;
  // The whole journal in order, so an extra hook fails the scenario just as a missing one does.
  std::vector<std::string> expected;
};

// Builds the JSON of one object with one Probe labelled like the object. Text in extra lands right
// after the closing quote of the label, so it must bring its own leading comma, as in , "enabled":
// false. Names are pasted in unescaped.
std::string Obj(const std::string& name, const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "components": [{"type": "Probe", "label": ")" + name + "\"" + extra + "}]}";
}

class LifecycleOrder : public WorldFixture {
 public:
  // The tests build this fixture as a plain local, so the body is never used; the override only
  // makes the class concrete.
  void TestBody() override {}
  void Mark() { Journal().push_back(kMarker); }
  // The result of Find is dereferenced unchecked, and Find skips inactive objects, so the name
  // must belong to an active one. A disabled component on an active object is still found.
  Probe* ProbeOf(const std::string& name) { return world().Find(name)->GetComponent<Probe>(); }
};

const std::vector<Scenario>& Scenarios() {
  static const std::vector<Scenario> cases = {
      {"created active: Awake, OnEnable at load; Start before the first Update",
       [](WorldFixture& f) {
         f.LoadJson(R"({"objects": [)" + Obj("a") + "]}");
         f.Step(2);
       },
       {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}},

      {"scene load: every creation step runs before any Start",
       [](WorldFixture& f) {
         f.LoadJson(R"({"objects": [)" + Obj("a") + "," + Obj("b") + "]}");
         f.Step(1);
       },
       {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.Update", "b.Update",
        "a.LateUpdate", "b.LateUpdate"}},

      {"created inactive: nothing until activated, then Awake, OnEnable, Start",
       [](WorldFixture& f) {
         f.LoadJson(R"({"objects": [{"name": "a", "active": false, "components": [{"type": "Probe", "label": "a"}]}]})");
         f.Step(1);
         static_cast<LifecycleOrder&>(f).Mark();
         f.world().Find("a");  // inactive objects are not found by name
         // Roots still lists inactive objects, which makes it the way to reach one that Find does
         // not return.
         for (GameObject* r : f.world().Roots()) r->SetActive(true);
         f.Step(1);
       },
       {kMarker, "a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},

      {"disabled component: Awake at load, OnEnable and Start only once enabled",
       [](WorldFixture& f) {
         f.LoadJson(R"({"objects": [{"name": "a", "components": [{"type": "Probe", "label": "a", "enabled": false}]}]})");
         f.Step(1);
         static_cast<LifecycleOrder&>(f).Mark();
         static_cast<LifecycleOrder&>(f).ProbeOf("a")->SetEnabled(true);
         f.Step(1);
       },
       {"a.Awake", kMarker, "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}},

      {"deactivated and reactivated: OnDisable, then OnEnable without a second Awake or Start",
       [](WorldFixture& f) {
         f.LoadJson(R"({"objects": [)" + Obj("a") + "]}");
         f.Step(1);
         f.world().Find("a")->SetActive(false);
         // An idle frame before the marker: nothing may appear between a.OnDisable and the marker,
         // which shows that an inactive object gets no Update.
         f.Step(1);
         static_cast<LifecycleOrder&>(f).Mark();
         for (GameObject* r : f.world().Roots()) r->SetActive(true);
         f.Step(1);
       },
       {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", kMarker, "a.OnEnable",
        "a.Update", "a.LateUpdate"}},

      {"child of an inactive parent wakes with the parent",
       [](WorldFixture& f) {
         // The child is active in its own right and only the parent holds it back. The parent has
         // no components, so the journal shows the child alone.
         f.LoadJson(R"({"objects": [{"name": "p", "active": false, "children": [)" + Obj("c") + "]}]}");
         f.Step(1);
         static_cast<LifecycleOrder&>(f).Mark();
         for (GameObject* r : f.world().Roots()) r->SetActive(true);
         f.Step(1);
       },
       {kMarker, "c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}},

      {"instantiated during Update: Awake and OnEnable inside the call, Start next frame",
       [](WorldFixture& f) {
         f.scenes().AddTemplateFromString("spawnling", R"({"object": )" + Obj("t") + "}");
         f.LoadJson(R"({"objects": [)" + Obj("a") + "]}");
         Probe* a = static_cast<LifecycleOrder&>(f).ProbeOf("a");
         // The action runs inside the named hook, after that hook is journaled, and only the first
         // time: the second a.Update spawns no further t.
         a->actionHook = "Update";
         a->onHook = [](Probe& p) { p.world().Instantiate("spawnling", Vec3(0), Quat(1, 0, 0, 0)); };
         f.Step(2);
       },
       {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "t.Awake", "t.OnEnable", "a.LateUpdate", "t.Start",
        "a.Update", "t.Update", "a.LateUpdate", "t.LateUpdate"}},

      {"destroyed during Update: no further calls, OnDisable and OnDestroy at the end of the frame",
       [](WorldFixture& f) {
         f.LoadJson(R"({"objects": [)" + Obj("a") + "," + Obj("b") + "]}");
         Probe* a = static_cast<LifecycleOrder&>(f).ProbeOf("a");
         a->actionHook = "Update";
         // The removal is requested before b has had its turn in the same frame, so b.Update never
         // appears although b.Start already ran.
         a->onHook = [](Probe& p) { p.world().Destroy(p.world().Find("b")); };
         f.Step(2);
       },
       {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.Update", "a.LateUpdate",
        "b.OnDisable", "b.OnDestroy", "a.Update", "a.LateUpdate"}},

      {"delayed removal after scaled seconds",
       [](WorldFixture& f) {
         // Narrows the journal to these two hooks. HookOrderTable clears the filter before each
         // scenario, so it does not carry over to the next.
         Probe::Watched() = {"OnDestroy", "Update"};
         f.LoadJson(R"({"objects": [)" + Obj("a") + "]}");
         f.world().Destroy(f.world().Find("a"), 0.05f);  // 3 frames at 1/60 s
         // The fourth frame would add another a.Update if the removal came too late.
         f.Step(4);
       },
       {"a.Update", "a.Update", "a.Update", "a.OnDestroy"}},

      {"two scene loads in one frame: the last request wins, at the end of the frame",
       [](WorldFixture& f) {
         f.scenes().AddSceneFromString("First", R"({"objects": [)" + Obj("x") + "]}");
         f.scenes().AddSceneFromString("Second", R"({"objects": [)" + Obj("y") + "]}");
         f.LoadJson(R"({"objects": [)" + Obj("a") + "]}");
         Probe* a = static_cast<LifecycleOrder&>(f).ProbeOf("a");
         a->actionHook = "Update";
         a->onHook = [](Probe& p) {
           // The first request is dropped without building its scene, so no hook of x is ever
           // journaled.
           p.world().LoadScene("First");
           p.world().LoadScene("Second");
         };
         f.Step(2);
         EXPECT_EQ(f.world().activeSceneName(), "Second");
       },
       {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy", "y.Awake",
        "y.OnEnable", "y.Start", "y.Update", "y.LateUpdate"}},

      {"a persistent object survives a load",
       [](WorldFixture& f) {
         f.scenes().AddSceneFromString("Next", R"({"objects": [)" + Obj("y") + "]}");
         f.LoadJson(R"({"objects": [{"name": "a", "persistent": true, "components": [{"type": "Probe", "label": "a"}]}]})");
         f.Step(1);
         f.world().LoadScene("Next");
         // The load requested between frames waits for the end of this one. So a still gets a full
         // frame first, then y wakes, and y.Start falls after the marker.
         f.Step(1);
         static_cast<LifecycleOrder&>(f).Mark();
         f.Step(1);
       },
       {"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate", "y.Awake",
        "y.OnEnable", kMarker, "y.Start", "a.Update", "y.Update", "a.LateUpdate", "y.LateUpdate"}},

      {"a later duplicate of a persistent singleton destroys itself before its Start",
       [](WorldFixture& f) {
         const std::string scene = R"({"objects": [{"name": "s", "components": [{"type": "SoloProbe", "label": "s"}]}]})";
         f.scenes().AddSceneFromString("Menu", scene);
         f.world().LoadSceneNow("Menu");
         f.Step(1);
         static_cast<LifecycleOrder&>(f).Mark();
         f.world().LoadScene("Menu");
         // The first frame ends with the load, which wakes the duplicate under the same label s.
         // In the second frame only the original updates, and the duplicate's OnDisable and
         // OnDestroy follow at its end.
         f.Step(2);
         EXPECT_EQ(f.world().FindObjectsOfType<SoloProbe>().size(), 1u);
       },
       {"s.Awake", "s.OnEnable", "s.Start", "s.Update", "s.LateUpdate", kMarker, "s.Update", "s.LateUpdate",
        "s.Awake", "s.OnEnable", "s.Update", "s.LateUpdate", "s.OnDisable", "s.OnDestroy"}},
  };
  return cases;
}

TEST(Lifecycle, HookOrderTable) {
  for (const Scenario& s : Scenarios()) {
    SCOPED_TRACE(s.name);
    // The journal and the filter live outside the fixture and would otherwise leak from one
    // scenario into the next.
    Journal().clear();
    Probe::Watched().clear();
    {
      LifecycleOrder f;
      s.run(f);
      // A non-fatal check, so the loop goes on to the remaining scenarios and the filter is still
      // reset at the end.
      EXPECT_EQ(Journal(), s.expected);
      Probe::Watched() = {"__none__"};  // the fixture's teardown hooks are not part of the scenario
    }
  }
  Probe::Watched().clear();
}

TEST(Lifecycle, ClassesWithoutPerFrameHooksAreNotDispatched) {
  EXPECT_EQ(Quiet::StaticType().hooks, 0u);
  // The mask covers per-frame hooks only; Awake, OnEnable and Start run for a Probe without having
  // a bit here.
  EXPECT_EQ(Probe::StaticType().hooks, kHookUpdate | kHookFixedUpdate | kHookLateUpdate);
  EXPECT_TRUE(SubProbe::StaticType().IsA(Probe::StaticType()));
  EXPECT_FALSE(Probe::StaticType().IsA(SubProbe::StaticType()));
}

TEST(Lifecycle, FixedUpdateRunsOncePerFixedStep) {
  Journal().clear();
  Probe::Watched() = {"FixedUpdate", "Update"};
  {
    LifecycleOrder f;
    f.world().time().SetFixedDeltaTime(0.02f);
    f.LoadJson(R"({"objects": [)" + Obj("a") + "]}");
    // The frames end at 0.03, 0.06 and 0.09 s, so they hold one, two and one fixed steps, each run
    // before that frame's Update.
    f.Step(3, 0.03f);  // 0.09 s of frames: fixed steps at 0.02, 0.04, 0.06, 0.08
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.FixedUpdate", "a.Update", "a.FixedUpdate", "a.FixedUpdate",
                                                   "a.Update", "a.FixedUpdate", "a.Update"}));
    Probe::Watched() = {"__none__"};
  }
  Probe::Watched().clear();
}

// A removal asked for while a scene loads (a duplicate singleton) waits for the end of the frame;
// when the next scene replaces that one at once, before any frame, the object goes with its scene
// and the waiting removal must not touch it again.
TEST(Lifecycle, ARemovalStillWaitingWhenTheSceneIsReplacedAtOnceIsDroppedWithTheObject) {
  Probe::Watched() = {"__none__"};
  LifecycleOrder f;
  f.scenes().AddSceneFromString("Menu", R"({"objects": [{"name": "s", "components": [{"type": "SoloProbe", "label": "s"}]}]})");
  f.scenes().AddSceneFromString("Other", R"({"objects": [{"name": "o"}]})");
  // Fatal checks, because the later steps mean nothing if a load fails.
  ASSERT_TRUE(f.world().LoadSceneNow("Menu"));
  f.Step(1);
  ASSERT_TRUE(f.world().LoadSceneNow("Menu"));   // the duplicate asks to be removed
  // No Step may come between these two loads, or the frame's end would carry out the removal
  // before the scene is replaced.
  ASSERT_TRUE(f.world().LoadSceneNow("Other"));  // and goes with its scene first
  // Gives the end of a frame the chance to process whatever removal is still queued.
  f.Step(2);
  EXPECT_EQ(f.world().FindObjectsOfType<SoloProbe>().size(), 1u) << "the first, kept across loads";
  EXPECT_NE(f.world().Find("o"), nullptr);
  Probe::Watched().clear();
}

}  // namespace
}  // namespace tf::test
