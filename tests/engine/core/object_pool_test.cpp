// Instances from a template's pool behave as new ones; the type index keeps its order when
// components leave it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "tests/engine/core/probe.h"
#include "tests/support/world_fixture.h"

namespace tf::test {
namespace {

// A root probe linking to its child, the child tagged and carrying a probe of its own.
constexpr const char* kTemplate = R"({"object": {"name": "Shot", "layer": 8, "tag": "Hit", "position": [1, 2, 3],
  "components": [{"type": "Probe", "label": "root", "value": 7, "link": "Tip"}],
  "children": [{"name": "Tip", "tag": "HitTip", "position": [0, 0, 1],
    "components": [{"type": "SubProbe", "label": "tip", "extra": 0.5}]}]}})";

// Gives each test the Shot template above and journals the four hooks that mark an object's life.
// prototype_ is what InstantiatePooled and PooledSpareCount take to find the pool, so a test that
// resets the world has to register the template again.
class ObjectPool : public WorldFixture {
 public:
  ObjectPool() {
    Journal().clear();
    Probe::Watched() = {"Awake", "OnEnable", "Start", "OnDestroy"};
    prototype_ = scenes().AddTemplateFromString("shot", kTemplate);
  }
  ~ObjectPool() override { Probe::Watched().clear(); }

  // Places the root at world (10, 0, 0) without rotation, in place of the template's own position
  // of (1, 2, 3).
  GameObject* Take(GameObject* parent = nullptr) {
    return world().InstantiatePooled(*prototype_, Vec3(10, 0, 0), Quat(1, 0, 0, 0), parent);
  }
  static Probe* RootProbe(GameObject& o) { return o.GetComponent<Probe>(); }
  static GameObject* Tip(GameObject& o) { return o.transform().GetChild(0); }

  GameObject* prototype_ = nullptr;
};

// Never ends by itself, so a tick after its owner's death would show that it was not stopped. It
// writes through log, which must outlive it.
Routine RecordEveryFrame(std::string* log) {
  for (;;) {
    *log += "tick ";
    co_await NextFrame{};
  }
}

// Wears one instance out, sends it back to the pool and takes it again, then compares what comes
// out with what the template says.
TEST_F(ObjectPool, ASpareIsMadeAgainIntoWhatInstantiateMakes) {
  ASSERT_NE(prototype_, nullptr);
  GameObject* owner = Make("Owner");
  GameObject* first = Take();
  ASSERT_NE(first, nullptr);
  Step(1);
  // Everything a life can change: names, tags, layer, switches, pose, parent, fields outside and
  // inside the declared ones, a routine, a timer, a hook action.
  Probe* probe = RootProbe(*first);
  probe->value = 99;
  probe->label = "worn";
  probe->link = owner;
  probe->actionHook = "OnEnable";
  // If this action survived the reuse, the next OnEnable would set value to -1 and the check for 7
  // would fail.
  probe->onHook = [](Probe& p) { p.value = -1; };
  first->SetName("Renamed");
  first->SetTag("Untagged");
  first->SetLayer(3);
  Tip(*first)->SetActive(false);
  first->transform().SetParent(owner, true);
  first->transform().SetLocalScale(Vec3(4));
  std::string ticks;
  probe->StartRoutine(RecordEveryFrame(&ticks));
  int fired = 0;
  probe->Invoke([&fired] { ++fired; }, 0.5f);
  ObjectRef oldRoot(first);
  Ref<Probe> oldProbe(probe);
  ObjectRef oldTip(Tip(*first));

  world().Destroy(first);
  Step(1);
  EXPECT_FALSE(oldRoot);
  EXPECT_FALSE(oldProbe);
  EXPECT_FALSE(oldTip);
  EXPECT_EQ(world().PooledSpareCount(*prototype_), 1u);
  EXPECT_EQ(owner->transform().ChildCount(), 0);
  EXPECT_EQ(world().Find("Renamed"), nullptr);

  // Drops the entries and ticks of the first life, so all that follows belongs to the second.
  Journal().clear();
  ticks.clear();
  GameObject* again = Take();
  EXPECT_EQ(again, first) << "the spare is reused, not a new copy";
  EXPECT_EQ(world().PooledSpareCount(*prototype_), 0u);
  // The address is the same as before, so a handle has to tell one life from the next by more than
  // the pointer.
  EXPECT_FALSE(oldRoot) << "handles to the last life stay empty";
  EXPECT_TRUE(ObjectRef(again));
  EXPECT_EQ(again->name(), "Shot");
  EXPECT_EQ(again->tag(), "Hit");
  EXPECT_EQ(again->layer(), 8);
  EXPECT_EQ(again->transform().parent(), nullptr);
  EXPECT_EQ(again->transform().position(), Vec3(10, 0, 0));
  EXPECT_EQ(again->transform().localScale(), Vec3(1));
  EXPECT_TRUE(Tip(*again)->activeInHierarchy());
  // Tip's local (0, 0, 1) under the root at (10, 0, 0); a scale of 4 left over from the last life
  // would put it at z = 4.
  EXPECT_EQ(Tip(*again)->transform().position(), Vec3(10, 0, 1));
  EXPECT_EQ(world().FindWithTag("Hit"), again);
  EXPECT_EQ(world().FindWithTag("HitTip"), Tip(*again));
  EXPECT_EQ(world().Find("Shot/Tip"), Tip(*again));
  Probe* fresh = RootProbe(*again);
  EXPECT_EQ(fresh->value, 7);
  EXPECT_EQ(fresh->label, "root");
  EXPECT_EQ(fresh->link.Get(), Tip(*again)) << "references inside the template point into this instance";
  EXPECT_FALSE(fresh->onHook) << "state outside the declared fields is new too";
  EXPECT_FALSE(fresh->IsInvoking());
  EXPECT_EQ(static_cast<SubProbe*>(Tip(*again)->GetComponent<Probe>())->extra, 0.5f);
  // Awake and OnEnable run inside Take, object by object from the root down; Start waits for the
  // first step.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"root.Awake", "root.OnEnable", "tip.Awake", "tip.OnEnable"}));
  // Longer than the old 0.5 s timer, so one still pending would have fired by the end of it.
  StepSeconds(1.0);
  EXPECT_EQ(ticks, "") << "the last life's routine is over";
  EXPECT_EQ(fired, 0) << "the last life's timer is cancelled";
  EXPECT_EQ(Journal(), (std::vector<std::string>{"root.Awake", "root.OnEnable", "tip.Awake", "tip.OnEnable",
                                                 "root.Start", "tip.Start"}));
}

TEST_F(ObjectPool, APooledInstanceCanBeTakenUnderAParentAndReturnsWithItsParent) {
  GameObject* owner = Make("Owner");
  owner->transform().SetPosition(Vec3(0, 5, 0));
  GameObject* a = Take(owner);
  EXPECT_EQ(a->transform().parent(), owner);
  // The owner stands at y = 5, so the local position has to come out as (10, -5, 0).
  EXPECT_EQ(a->transform().position(), Vec3(10, 0, 0)) << "the pose is the world pose, as Instantiate takes it";
  world().Destroy(owner);  // the instance goes inside its parent's tree
  Step(1);
  EXPECT_EQ(world().PooledSpareCount(*prototype_), 1u);
  GameObject* b = Take();
  EXPECT_EQ(b, a);
  EXPECT_EQ(b->transform().parent(), nullptr);
  EXPECT_EQ(world().Roots().back(), b);
}

// A tree can be reused only while it has the components and children of its template. Each change
// breaks that, so after Destroy the pool stays empty and the next Take has to give a full instance
// again.
TEST_F(ObjectPool, ATreeWhoseMakeUpChangedIsFreedNotKept) {
  struct Case {
    const char* what;
    void (*change)(World&, GameObject&);
  };
  const Case cases[] = {
      {"a component added", [](World&, GameObject& o) { o.AddComponent<Quiet>(); }},
      {"a component removed", [](World& w, GameObject& o) { w.Destroy(o.GetComponent<Probe>()); }},
      {"a child added", [](World& w, GameObject& o) { w.CreateObject("Extra", &o); }},
      {"a child taken out", [](World&, GameObject& o) { o.transform().GetChild(0)->transform().SetParent(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetWorld();
    // The template is registered again after the reset, and prototype_ must point to the new one
    // before Take uses it.
    prototype_ = scenes().AddTemplateFromString("shot", kTemplate);
    GameObject* o = Take();
    Step(1);
    c.change(world(), *o);
    // Destroying a component takes effect at the end of the frame, so this step completes the
    // change before the whole tree is destroyed.
    Step(1);
    world().Destroy(o);
    Step(1);
    EXPECT_EQ(world().PooledSpareCount(*prototype_), 0u);
    GameObject* next = Take();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->components().size(), 1u);
    EXPECT_EQ(next->transform().ChildCount(), 1);
  }
}

TEST_F(ObjectPool, SparesOutliveASceneLoadAndGoWithTheWorld) {
  scenes().AddSceneFromString("next", R"({"objects": []})");
  GameObject* a = Take();
  Step(1);
  // The load retires the live instance at once, with no step in between, and the pool keeps it as
  // a spare.
  world().LoadSceneNow("next");
  EXPECT_EQ(world().PooledSpareCount(*prototype_), 1u);
  EXPECT_EQ(Take(), a);
  Step(1);
  world().Destroy(a);
  Step(1);
  EXPECT_EQ(world().PooledSpareCount(*prototype_), 1u);  // freed with the world (ASan checks)
}

TEST_F(ObjectPool, OnlyPrototypesHavePools) {
  GameObject* live = Make("Live");
  // EXPECT_DEATH runs the call in a child process, so the abort does not end this one.
  EXPECT_DEATH(world().InstantiatePooled(*live, Vec3(0), Quat(1, 0, 0, 0)), "only template prototypes have pools");
}

// The type index: removals leave holes, so what a lookup finds first follows creation order.
TEST(TypeIndex, RemovalKeepsCreationOrderForLookups) {
  struct Case {
    const char* steps;     // "+x" adds a probe named x, "-x" removes it now
    const char* expected;  // every live probe in index order, then the first found
  };
  const Case cases[] = {
      {"+a +b +c", "abc a"},
      {"+a +b +c -a", "bc b"},
      {"+a +b +c -b", "ac a"},
      {"+a +b +c -c", "ab a"},
      {"+a +b +c -b +d", "acd a"},
      {"+a +b +c +d -a -b -c", "d d"},
      {"+a +b +c +d -b -c +e -a", "de d"},
      {"+a +b -a -b +c", "c c"},
      {"+a +b +c +d +e +f -b -d -f +g -a", "ceg c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    World world;
    std::vector<std::pair<char, GameObject*>> made;
    const std::string steps = c.steps;
    // Each step takes three characters: sign, name and space. The bound on i + 1 also admits the
    // last step, which has no space after it.
    for (size_t i = 0; i + 1 < steps.size(); i += 3) {
      const char name = steps[i + 1];
      if (steps[i] == '+') {
        GameObject* o = world.CreateObject(std::string(1, name));
        // Every other one is the derived class: it is listed under both classes.
        if (name % 2) o->AddComponent<SubProbe>();
        else o->AddComponent<Probe>();
        made.emplace_back(name, o);
      } else {
        for (auto& [n, o] : made)
          if (n == name) world.DestroyImmediate(o);
      }
    }
    std::string order;
    // Asking by the base class lists SubProbe components too, in the same creation order.
    for (Component* p : world.AllOfType(Probe::StaticType())) order += p->gameObject().name();
    Probe* first = world.FindObjectOfType<Probe>();
    order += std::string(" ") + (first ? first->gameObject().name() : "-");
    EXPECT_EQ(order, c.expected);
    std::string derived, expectedDerived;
    for (Component* p : world.AllOfType(SubProbe::StaticType())) derived += p->gameObject().name();
    // Derived probes are those whose name has an odd character code, 'a' being 97. For "acd a" the
    // part before the space is acd; d is even and drops out, which leaves ac.
    for (char ch : std::string(c.expected).substr(0, std::string(c.expected).find(' ')))
      if (ch % 2) expectedDerived += ch;
    EXPECT_EQ(derived, expectedDerived);
  }
}

TEST(TypeIndex, LookupsSkipHolesBeforeTheListIsSqueezed) {
  World world;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 10; ++i) {
    objects.push_back(world.CreateObject("o" + std::to_string(i)));
    objects.back()->AddComponent<Probe>();
  }
  // Four holes in ten: not squeezed yet, and FindObjectOfType must look past them.
  for (int i = 0; i < 4; ++i) world.DestroyImmediate(objects[static_cast<size_t>(i)]);
  EXPECT_EQ(world.FindObjectOfType<Probe>()->gameObject().name(), "o4");
  // Switching o4 off leaves it in the index: the plain lookup goes on to o5, five active probes
  // remain from o5 to o9, and AllOfType still counts six.
  objects[4]->SetActive(false);
  EXPECT_EQ(world.FindObjectOfType<Probe>()->gameObject().name(), "o5");
  EXPECT_EQ(world.FindObjectOfType<Probe>(true)->gameObject().name(), "o4");
  EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 5u);
  EXPECT_EQ(world.AllOfType(Probe::StaticType()).size(), 6u);
  // Removing after the list was handed out whole (squeezed) still finds each one's place.
  world.DestroyImmediate(objects[7]);
  std::string names;
  for (Component* p : world.AllOfType(Probe::StaticType())) names += p->gameObject().name() + " ";
  EXPECT_EQ(names, "o4 o5 o6 o8 o9 ");
}

}  // namespace
}  // namespace tf::test
