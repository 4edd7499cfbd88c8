// Each collider keeps a link to its rigid body, right as bodies come and go and objects change
// parents, and looks for it again only then.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"
#include "tests/support/world_fixture.h"

namespace tf::test {
namespace {

// Checks that a collider's link names the nearest enabled body on its own object or above it, and
// that plain movement never triggers a new search for it. The bodies are kinematic, so they stay
// where a test puts them. One test takes a single scene through a chain of changes, reading the
// link before and after a step and then moving the body to see the collider's bounds follow. The
// other compares search counts around moves and a change of parent.
class BodyLink : public WorldFixture {
 public:
  // Hull (body) > Part (collider); Other (body) beside them.
  BodyLink() {
    hull = Make("Hull");
    part = Make("Part", hull);
    other = Make("Other");
    hullBody = hull->AddComponent<Rigidbody>();
    hullBody->isKinematic = true;
    otherBody = other->AddComponent<Rigidbody>();
    otherBody->isKinematic = true;
    collider = part->AddComponent<SphereCollider>();
  }
  // A missing body reads as "none", so a table row can state its expected answer as text.
  static std::string NameOf(const Rigidbody* rb) { return rb ? rb->gameObject().name() : "none"; }

  GameObject *hull, *part, *other;
  Rigidbody *hullBody, *otherBody;
  SphereCollider* collider;
};

TEST_F(BodyLink, FollowsBodiesAndParents) {
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, which is why the fixture is
    // passed in.
    void (*change)(BodyLink&);
    const char* body;
  };
  // Applied in order on one scene, each after a step.
  const Case cases[] = {
      {"a body on an ancestor", [](BodyLink&) {}, "Hull"},
      {"a body added on its own object", [](BodyLink& f) { f.part->AddComponent<Rigidbody>()->isKinematic = true; }, "Part"},
      {"its own body removed", [](BodyLink& f) { f.world().DestroyImmediate(f.part->GetComponent<Rigidbody>()); }, "Hull"},
      {"the ancestor's body switched off", [](BodyLink& f) { f.hullBody->SetEnabled(false); }, "none"},
      {"and on again", [](BodyLink& f) { f.hullBody->SetEnabled(true); }, "Hull"},
      {"re-parented under another body", [](BodyLink& f) { f.part->transform().SetParent(f.other); }, "Other"},
      {"its ancestor re-parented away", [](BodyLink& f) {
         // An earlier row left the part under Other. Putting it back first makes the chain Other >
         // Hull > Part, where Hull is still the nearer body.
         f.part->transform().SetParent(f.hull);
         f.hull->transform().SetParent(f.other);
       }, "Hull"},
      {"the nearer body removed", [](BodyLink& f) { f.world().DestroyImmediate(f.hullBody); }, "Other"},
      {"made a root", [](BodyLink& f) { f.part->transform().SetParent(nullptr); }, "none"},
      {"a body's object deactivated and back", [](BodyLink& f) {
         // The row before made the part a root, so it needs a parent with a body again.
         f.part->transform().SetParent(f.other);
         f.other->SetActive(false);
         f.other->SetActive(true);
       }, "Other"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change(*this);
    // Read before any step, so the link may not wait for the simulation to catch up.
    EXPECT_EQ(NameOf(collider->attachedRigidbody()), c.body) << "at once";
    Step(1);
    EXPECT_EQ(NameOf(collider->attachedRigidbody()), c.body) << "after a step";
    if (std::string(c.body) != "none") {
      // The physics world agrees: the collider moves with that body.
      const Vec3 before = collider->transform().position();
      Rigidbody* rb = collider->attachedRigidbody();
      // The shift stays for later rows, which is harmless because the start position is read anew
      // each time: a collider at x = 2 is expected at 3.
      rb->transform().SetPosition(rb->transform().position() + Vec3(1, 0, 0));
      Step(1);
      Vec3 mn, mx;
      collider->GetBounds(mn, mx);
      EXPECT_NEAR((mn.x + mx.x) / 2, before.x + 1, 1e-4f);
    }
  }
}

TEST_F(BodyLink, MovingCollidersDoNotLookForTheirBody) {
  Step(1);
  // Settles the link first, so the search that finds it is not counted against the moves.
  collider->attachedRigidbody();
  const uint32_t searches = collider->bodySearchCount();
  for (int i = 0; i < 30; ++i) {
    // Both the parent and the part's local offset change, so neither kind of move may drop the
    // link.
    hull->transform().SetPosition(Vec3(0.1f * static_cast<float>(i), 0, 0));
    part->transform().SetLocalPosition(Vec3(0, 0.1f * static_cast<float>(i), 0));
    Step(1);
    EXPECT_EQ(collider->attachedRigidbody(), hullBody);
  }
  EXPECT_EQ(collider->bodySearchCount(), searches) << "moves keep the link";
  part->transform().SetParent(other);
  Step(1);
  EXPECT_EQ(collider->attachedRigidbody(), otherBody);
  // The step and the call after it share a single search.
  EXPECT_EQ(collider->bodySearchCount(), searches + 1) << "a new parent: one search";
}

}  // namespace
}  // namespace tf::test
