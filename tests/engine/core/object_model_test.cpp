// Handles, lookups, named messages, the transform hierarchy, the angle conventions and random.

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "tests/engine/core/probe.h"
#include "tests/support/world_fixture.h"

namespace tf::test {
namespace {

// Keeps lifecycle hooks out of the journal for these tests. Probe records into function statics
// that outlive a single test, so the constructor resets both of them and the destructor empties
// the watch list again for whoever uses Probe next.
class ObjectModel : public WorldFixture {
 public:
  ObjectModel() {
    Journal().clear();
    // A list that matches no hook, because an empty one would journal every hook but FixedUpdate.
    // Ping and Say push to the journal themselves and still show up.
    Probe::Watched() = {"__none__"};
  }
  ~ObjectModel() override { Probe::Watched().clear(); }
};

// Destroy only marks the object, and the removal comes at the end of the step, while
// DestroyImmediate empties handles before it returns. After that step the raw pointer o must not
// be used; the handles may.
TEST_F(ObjectModel, HandlesReadEmptyAfterDestruction) {
  GameObject* o = Make("o");
  Probe* p = o->AddComponent<Probe>();
  ObjectRef ro(o);
  Ref<Probe> rp(p);
  world().Destroy(o);
  EXPECT_TRUE(ro && rp) << "removal waits for the end of the frame";
  EXPECT_TRUE(o->IsDestroyRequested());
  Step(1);
  EXPECT_FALSE(ro);
  EXPECT_FALSE(rp);
  EXPECT_EQ(rp.Get(), nullptr);

  GameObject* q = Make("q");
  Ref<Probe> rq(q->AddComponent<Probe>());
  world().DestroyImmediate(q);
  EXPECT_FALSE(rq) << "immediate removal empties handles at once";
  Step(1);
}

TEST_F(ObjectModel, DestroyingAComponentAloneKeepsItsObject) {
  GameObject* o = Make("o");
  Ref<Probe> p(o->AddComponent<Probe>());
  world().Destroy(p.Get());
  Step(1);
  EXPECT_FALSE(p);
  // o is still valid here, since only its component went. Both the object's own list and the
  // world's type lookup must have dropped the probe.
  EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(world().FindObjectOfType<Probe>(), nullptr);
}

TEST_F(ObjectModel, LookupsByTagNamePathAndType) {
  GameObject* a = Make("Player");
  a->SetTag("Player");
  GameObject* head = Make("Head", a);
  GameObject* b = Make("Enemy 1");
  b->SetTag("Enemy");
  GameObject* c = Make("Enemy 2");
  c->SetTag("Enemy");
  SubProbe* sub = head->AddComponent<SubProbe>();

  EXPECT_EQ(world().FindWithTag("Player"), a);
  EXPECT_EQ(world().FindGameObjectsWithTag("Enemy"), (std::vector<GameObject*>{b, c}));
  EXPECT_EQ(world().Find("Head"), head);
  EXPECT_EQ(world().Find("Player/Head"), head);
  EXPECT_EQ(world().Find("Player/Nope"), nullptr);
  EXPECT_EQ(world().FindObjectOfType<Probe>(), sub) << "a derived class is found by its base";
  EXPECT_EQ(a->GetComponentInChildren<Probe>(), sub);
  // The search upward begins with the object itself: the probe sits on head, not on its parent.
  EXPECT_EQ(head->GetComponentInParent<SubProbe>(), sub);

  b->SetActive(false);
  EXPECT_EQ(world().FindGameObjectsWithTag("Enemy"), std::vector<GameObject*>{c}) << "inactive objects are skipped";
  EXPECT_EQ(world().AllWithTag("Enemy").size(), 2u);
  c->SetTag("Untagged");
  // b still carries the tag but is inactive, and c has just lost it, so nothing qualifies.
  EXPECT_EQ(world().FindWithTag("Enemy"), nullptr) << "the tag index follows tag changes";
  // Head's own switch is untouched; it becomes inactive through its parent, which is enough to
  // hide its probe unless the lookup is told to include inactive ones.
  a->SetActive(false);
  EXPECT_EQ(world().FindObjectOfType<Probe>(), nullptr);
  EXPECT_EQ(world().FindObjectOfType<Probe>(true), sub);
}

// SendMessage reaches the components of one object, BroadcastMessage also those of its child.
// Probe lists its messages in Describe; Quiet lists none and must be passed over without an error.
TEST_F(ObjectModel, NamedMessagesWithAndWithoutArguments) {
  GameObject* o = Make("o");
  Probe* p = o->AddComponent<Probe>();
  p->label = "p";
  o->AddComponent<Quiet>();
  GameObject* child = Make("child", o);
  Probe* c = child->AddComponent<Probe>();
  c->label = "c";

  o->SendMessage("Ping");
  o->SendMessage("Add", 5);
  o->SendMessage("Add", std::string("five"));  // wrong kind: logged, not delivered
  o->SendMessage("NoSuchOperation", 1.0f);     // no receiver: ignored
  o->BroadcastMessage("Say", std::string("hi"));
  // Add leaves no entry because it only changes value, which is checked next: 5 on p from the one
  // matching call, 0 on c since SendMessage does not go down to the child.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"p.Ping", "p.Say(hi)", "c.Say(hi)"}));
  EXPECT_EQ(p->value, 5);
  EXPECT_EQ(c->value, 0);
  EXPECT_TRUE(logs.Contains("message 'Add' to Probe on 'o' expects integer, got text", LogLevel::Error));
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
}

TEST_F(ObjectModel, TransformHierarchyKeepsWorldPoseOnReparent) {
  GameObject* parent = Make("parent");
  parent->transform().SetPosition(Vec3(10, 0, 0));
  parent->transform().SetEulerAngles(Vec3(0, 90, 0));
  GameObject* child = Make("child", parent);
  child->transform().SetLocalPosition(Vec3(0, 0, 2));
  // Yaw 90 turns local forward (+z) to world +x.
  EXPECT_NEAR(glm::distance(child->transform().position(), Vec3(12, 0, 0)), 0, 1e-4f);
  const uint32_t before = child->transform().version();
  // Yaw leaves the y axis alone, so the lift takes the child from (12, 0, 0) to (12, 1, 0). Its
  // version must grow although only the parent was written to.
  parent->transform().Translate(Vec3(0, 1, 0), true);
  EXPECT_GT(child->transform().version(), before) << "moving a parent moves its children";
  EXPECT_NEAR(glm::distance(child->transform().position(), Vec3(12, 1, 0)), 0, 1e-4f);
  // Detaching has to rewrite the local pose: it was (0, 0, 2) with no turn of its own, and must
  // now hold (12, 1, 0) and the yaw of 90 that came from the parent.
  child->transform().SetParent(nullptr);
  EXPECT_NEAR(glm::distance(child->transform().position(), Vec3(12, 1, 0)), 0, 1e-4f);
  EXPECT_NEAR(child->transform().eulerAngles().y, 90, 1e-3f);
  EXPECT_EQ(std::count(world().Roots().begin(), world().Roots().end(), child), 1);
}

TEST_F(ObjectModel, ReparentingUnderAnInactiveParentDeactivates) {
  GameObject* hidden = Make("hidden");
  hidden->SetActive(false);
  GameObject* o = Make("o");
  Probe* p = o->AddComponent<Probe>();
  // Set only after the probe was added, so its first OnEnable is not journaled and the list below
  // holds just the two changes caused by hidden.
  Probe::Watched() = {"OnDisable", "OnEnable"};
  o->transform().SetParent(hidden);
  EXPECT_FALSE(o->activeInHierarchy());
  hidden->SetActive(true);
  EXPECT_TRUE(p->IsActiveAndEnabled());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"p.OnDisable", "p.OnEnable"}));
}

TEST(ObjectLookups, RemovalsInAnyOrderKeepTagAndNameLookupsInCreationOrder) {
  // Objects o0..o7 share the tag "T" and the name "same". Each case removes, retags, renames or
  // adds objects in its order (a list long enough that removals leave holes and squeeze them out),
  // then the lookups must answer as a plain list in creation order would.
  struct Case {
    const char* what;
    std::vector<std::string> ops;  // "-3" destroy o3 now, "u3" retag o3, "t3" tag it "T" again,
                                   // "n3" rename o3, "+" a new object o8, o9...
    std::vector<std::string> tagged;  // FindGameObjectsWithTag("T"), in order
    const char* firstNamed;           // Find("same")
  };
  const std::vector<Case> cases = {
      {"nothing removed", {}, {"o0", "o1", "o2", "o3", "o4", "o5", "o6", "o7"}, "o0"},
      {"the first, then the next", {"-0", "-1"}, {"o2", "o3", "o4", "o5", "o6", "o7"}, "o2"},
      {"the last ones", {"-7", "-6"}, {"o0", "o1", "o2", "o3", "o4", "o5"}, "o0"},
      {"every other one", {"-1", "-3", "-5", "-7"}, {"o0", "o2", "o4", "o6"}, "o0"},
      {"most, from the middle out", {"-3", "-4", "-2", "-5", "-1", "-6"}, {"o0", "o7"}, "o0"},
      {"all, then a new one", {"-0", "-1", "-2", "-3", "-4", "-5", "-6", "-7", "+"}, {"o8"}, "o8"},
      {"retagged away and back goes last", {"u0", "u5", "t0"}, {"o1", "o2", "o3", "o4", "o6", "o7", "o0"}, "o0"},
      {"renamed away: the name finds the next", {"n0", "n1", "-2"}, {"o0", "o1", "o3", "o4", "o5", "o6", "o7"}, "o3"},
      {"holes then additions keep order", {"-2", "-4", "+", "-6", "+"}, {"o0", "o1", "o3", "o5", "o7", "o8", "o9"}, "o0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    std::vector<GameObject*> made;
    // The objects share name and tag, so the probe's label tells them apart; it is the creation
    // number, which is also the index into made.
    auto add = [&] {
      GameObject* o = world.CreateObject("same");
      o->SetTag("T");
      o->AddComponent<Probe>()->label = "o" + std::to_string(made.size());
      made.push_back(o);
    };
    for (int i = 0; i < 8; ++i) add();
    for (const std::string& op : c.ops) {
      if (op == "+") {
        add();
        continue;
      }
      // The number after the sign is the index, so "-3" gives made[3]. Pointers stay in made after
      // a removal, so no case may address an object it has destroyed.
      GameObject* o = made[static_cast<size_t>(std::stoi(op.substr(1)))];
      if (op[0] == '-') world.DestroyImmediate(o);
      // Losing the tag takes the object out of the tag order and getting it back appends it: after
      // u0, u5, t0 the list ends in o0 and o5 stays out, while the name lookup still gives o0.
      if (op[0] == 'u') o->SetTag("Untagged");
      if (op[0] == 't') o->SetTag("T");
      if (op[0] == 'n') o->SetName("other");
    }
    auto label = [](const GameObject* o) { return o ? o->GetComponent<Probe>()->label : std::string("none"); };
    std::vector<std::string> tagged;
    for (GameObject* o : world.FindGameObjectsWithTag("T")) tagged.push_back(label(o));
    EXPECT_EQ(tagged, c.tagged);
    EXPECT_EQ(label(world.FindWithTag("T")), c.tagged.front());
    EXPECT_EQ(label(world.Find("same")), c.firstNamed);
    world.Step(1.0f / 60);  // the end of the frame frees what was removed; the lookups still hold
    tagged.clear();
    for (GameObject* o : world.FindGameObjectsWithTag("T")) tagged.push_back(label(o));
    EXPECT_EQ(tagged, c.tagged);
  }
}

// Each row turns +z by Euler angles in degrees. Pitch 30 gives y = -sin 30 = -0.5 and z = cos 30 =
// 0.866.
TEST(AngleConventions, EulerTable) {
  struct Case {
    Vec3 euler;
    Vec3 forward;  // where +z ends up
  };
  const Case cases[] = {
      {{0, 90, 0}, {1, 0, 0}},    // yaw right
      {{0, -90, 0}, {-1, 0, 0}},  // yaw left
      {{30, 0, 0}, {0, -0.5f, 0.8660254f}},  // positive pitch looks down
      {{0, 0, 45}, {0, 0, 1}},    // roll keeps the forward
      {{90, 0, 0}, {0, -1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    const Vec3 f = math::Euler(c.euler) * math::kForward;
    EXPECT_NEAR(glm::distance(f, c.forward), 0, 1e-5f);
  }
  // Roll, then pitch, then yaw: roll 90 then yaw 90 sends +x (right) to +y... then stays up.
  EXPECT_NEAR(glm::distance(math::Euler(0, 90, 90) * math::kRight, Vec3(0, 1, 0)), 0, 1e-5f);
}

// Compares the rotations rather than the angles, because one rotation has several triples: -10
// comes back as 350. Each angle must lie from 0 up to but not including 360.
TEST(AngleConventions, EulerAnglesRoundTripIntoZeroTo360) {
  const Vec3 cases[] = {{10, 20, 30}, {-10, -20, -30}, {350, 0, 0}, {0, 359.5f, 0}, {80, 200, 10}};
  for (const Vec3& e : cases) {
    const Vec3 back = math::EulerAngles(math::Euler(e));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0);
      EXPECT_LT(back[i], 360);
    }
    EXPECT_LT(math::Angle(math::Euler(back), math::Euler(e)), 1e-2f);
  }
  EXPECT_NEAR(math::EulerAngles(math::Euler(-10, 0, 0)).x, 350, 1e-3f);
}

// Angle differences take the short way round: 350 to 10 is +20 through zero, and back is -20.
// LerpAngle adds half of that to 350 and returns 360 without wrapping it to 0. MoveTowards stops
// at its target, so 9 with a step of 3 gives 10.
TEST(AngleConventions, HelpersTable) {
  EXPECT_FLOAT_EQ(math::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(math::DeltaAngle(10, 350), -20);
  EXPECT_FLOAT_EQ(math::LerpAngle(350, 10, 0.5f), 360);
  EXPECT_FLOAT_EQ(math::MoveTowards(0, 10, 3), 3);
  EXPECT_FLOAT_EQ(math::MoveTowards(9, 10, 3), 10);
  const Quat look = math::LookRotation(Vec3(1, 0, 1));
  EXPECT_NEAR(math::EulerAngles(look).y, 45, 1e-3f);
  EXPECT_NEAR(glm::distance(math::LookRotation(Vec3(0, 1, 0)) * math::kForward, Vec3(0, 1, 0)), 0, 1e-5f)
      << "looking straight up still gives a rotation";
}

TEST(RandomSource, WholeNumbersExcludeTheUpperBoundFloatsIncludeBoth) {
  Random r(7);
  int seen[5] = {};
  for (int i = 0; i < 5000; ++i) {
    const int v = r.Range(75, 80);
    // ASSERT leaves the test at a bad value, before v - 75 could index outside seen.
    ASSERT_GE(v, 75);
    ASSERT_LT(v, 80);
    ++seen[v - 75];
  }
  // 5000 draws over five values average 1000 each; the fixed seed makes the counts repeat from run
  // to run.
  for (int n : seen) EXPECT_GT(n, 800);
  // An empty or reversed range yields its first argument.
  EXPECT_EQ(r.Range(3, 3), 3);
  EXPECT_EQ(r.Range(5, 2), 5);
  for (int i = 0; i < 1000; ++i) {
    const float f = r.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  Random a(42), b(42), c(43);
  bool differs = false;
  for (int i = 0; i < 10; ++i) {
    const uint32_t x = a.NextU32();
    EXPECT_EQ(x, b.NextU32());
    differs = differs || x != c.NextU32();
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace tf::test
