// The creatures' lofted meshes: every recipe's parts are closed and face outward; on every
// creature template the shaped parts (fins, tails, jaws, eyes) touch the body they belong to, at
// rest and while the clips bend the spine and open the jaw; swimming swings the tail sideways and
// a bite drops the chin; each player's hats and glasses rest on its head.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/world.h"
#include "engine/render/mesh_library.h"
#include "engine/render/mesh_recipes.h"
#include "engine/render/mesh_renderer.h"
#include "tests/support/mesh_checks.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

std::vector<std::string> CreatureRecipes() {
  std::vector<std::string> out;
  for (const std::string& name : MeshRecipeNames())
    if (name.rfind("creature/", 0) == 0) out.push_back(name);
  return out;
}

TEST(CreatureMeshRecipes, EveryPartIsClosedFacesOutwardAndHasUsableTextureCoordinates) {
  const auto names = CreatureRecipes();
  ASSERT_GE(names.size(), 30u) << "the creature recipes are not registered";
  MeshLibrary library;
  for (const std::string& name : names) {
    auto mesh = library.Find(name);
    ASSERT_NE(mesh, nullptr) << name;
    ASSERT_FALSE(mesh->indices.empty()) << name;
    const auto parts = test::ConnectedParts(*mesh);
    for (size_t p = 0; p < parts.size(); ++p) EXPECT_EQ(test::PartFault(*mesh, parts[p]), "") << name << " part " << p;
    for (const MeshVertex& v : mesh->vertices) {
      ASSERT_TRUE(std::isfinite(v.uv.x) && std::isfinite(v.uv.y)) << name;
      ASSERT_GE(v.uv.y, 0.0f) << name;
      ASSERT_LE(v.uv.y, 1.0f) << name;
    }
    // Submeshes cover the index list exactly once.
    uint32_t covered = 0;
    for (int s = 0; s < mesh->SubMeshCount(); ++s) {
      EXPECT_EQ(mesh->GetSubMesh(s).firstIndex, covered) << name;
      covered += mesh->GetSubMesh(s).indexCount;
    }
    EXPECT_EQ(covered, mesh->indices.size()) << name;
  }
}

struct CreatureCase {
  const char* templ;
  std::vector<const char*> parts;  // the shaped parts it must have
  const char* tail = nullptr;      // the piece a swim stroke swings sideways, if it has a tail
  bool bites = true;               // whether it has a jaw that a bite opens
};
constexpr const char* kSwimmerParts[] = {"/MeshJaw", "/MeshEyeL", "/MeshEyeR", "/MeshTailStem", "/MeshTailFin", "/MeshFinL", "/MeshFinR"};
CreatureCase Swimmer(const char* templ) {
  return {templ, std::vector<const char*>(std::begin(kSwimmerParts), std::end(kSwimmerParts)), "/MeshTailFin"};
}
CreatureCase Walker(const char* templ) {
  return {templ, {"/Skull", "/MeshJaw", "/MeshEyeL", "/MeshEyeR", "/MeshTail", "/MeshTailEnd", "/MeshLegFL", "/MeshLegFR", "/MeshLegBL",
                  "/MeshLegBR", "/Costume"},
          "/MeshTailEnd"};
}

// A creature's drawn pieces in world space, by object path below the model.
struct Piece {
  std::string path;
  std::string mesh;
  std::vector<Vec3> points;
  std::vector<Vec3> triangles;
};

class CreatureTemplates : public test::WorldFixture, public testing::WithParamInterface<CreatureCase> {
 protected:
  // The template with everything but its clips switched off, so only the clips we play move it.
  GameObject* Spawn() {
    GameObject* o = world().Instantiate(GetParam().templ, Vec3(0, 0, 0), Quat(1, 0, 0, 0));
    if (!o) return nullptr;
    for (Component* c : o->components())
      c->SetEnabled(false);
    Step();
    return o;
  }

  static void Collect(GameObject& o, const std::string& path, std::vector<Piece>& out, MeshLibrary& library) {
    // The lofted pieces (accessories and wearables are primitives; the wearables have a test).
    if (auto* r = o.GetComponent<MeshRenderer>())
      if (const Mesh* mesh = r->mesh.empty() ? nullptr : library.Find(r->mesh).get())
        out.push_back({path, r->mesh, test::WorldPoints(*mesh, o.transform().localToWorld()),
                       test::WorldTriangles(*mesh, o.transform().localToWorld())});
    for (GameObject* child : o.transform().children()) Collect(*child, path + "/" + child->name(), out, library);
  }

  std::vector<Piece> Pieces(GameObject& model) {
    std::vector<Piece> out;
    Collect(model, "Model", out, world().State<MeshLibrary>());
    return out;
  }

  // Two pieces touch when a point of either lies inside the other or a point of the smaller
  // lies within 1.5 cm of the larger's surface.
  static bool Touch(const Piece& a, const Piece& b) {
    const Piece& small = a.points.size() <= b.points.size() ? a : b;
    const Piece& big = &small == &a ? b : a;
    for (const Vec3& p : small.points)
      if (test::Inside(p, big.triangles)) return true;
    for (const Vec3& p : big.points)
      if (test::Inside(p, small.triangles)) return true;
    for (const Vec3& p : small.points)
      if (test::DistanceTo(p, big.triangles) < 0.015f) return true;
    return false;
  }

  // Every piece reachable from the trunk through touching pieces: the names of those that are not.
  static std::vector<std::string> Loose(const std::vector<Piece>& pieces) {
    std::vector<bool> reached(pieces.size(), false);
    std::vector<size_t> frontier;
    for (size_t i = 0; i < pieces.size(); ++i)
      if (pieces[i].path.ends_with("/Trunk")) reached[i] = true, frontier.push_back(i);
    while (!frontier.empty()) {
      const size_t at = frontier.back();
      frontier.pop_back();
      for (size_t j = 0; j < pieces.size(); ++j)
        if (!reached[j] && Touch(pieces[at], pieces[j])) reached[j] = true, frontier.push_back(j);
    }
    std::vector<std::string> out;
    for (size_t i = 0; i < pieces.size(); ++i)
      if (!reached[i]) out.push_back(pieces[i].path);
    return out;
  }

  static const Piece* Find(const std::vector<Piece>& pieces, const std::string& suffix) {
    for (const Piece& p : pieces)
      if (p.path.ends_with(suffix)) return &p;
    return nullptr;
  }
  static Vec3 Centre(const Piece& p) {
    Vec3 sum(0);
    for (const Vec3& v : p.points) sum += v;
    return sum / static_cast<float>(p.points.size());
  }
  static float Lowest(const Piece& p) {
    float y = 1e30f;
    for (const Vec3& v : p.points) y = std::min(y, v.y);
    return y;
  }

  // Plays clip `name` on the model through its clip player or its state machine (whose state of
  // that name plays the clip of that name); returns the clip's length, 0 when there is none.
  static float PlayClip(GameObject& model, const std::string& name) {
    if (auto* clips = model.GetComponent<Animation>()) return clips->Play(name) ? clips->State(name)->length() : 0;
    if (auto* machine = model.GetComponent<Animator>()) {
      for (const AnimationClip& c : machine->clips)
        if (c.name == name) {
          machine->Play(name);
          return c.length;
        }
    }
    return 0;
  }
};


TEST_P(CreatureTemplates, PartsTouchTheBodyAtRestWhileSwimmingAndBiting) {
  GameObject* o = Spawn();
  ASSERT_NE(o, nullptr) << GetParam().templ;
  GameObject* model = o->transform().Find("Model");
  ASSERT_NE(model, nullptr);
  auto rest = Pieces(*model);
  ASSERT_NE(Find(rest, "/Trunk"), nullptr) << "no lofted trunk";
  for (const char* part : GetParam().parts) ASSERT_NE(Find(rest, part), nullptr) << part;
  EXPECT_EQ(Loose(rest), std::vector<std::string>{}) << "at rest";

  const char* tail = GetParam().tail;
  const Vec3 tailAtRest = tail ? Centre(*Find(rest, tail)) : Vec3(0);
  const float chinAtRest = GetParam().bites ? Lowest(*Find(rest, "/MeshJaw")) : 0.0f;

  // A quarter of the way into a stroke the tail is at one side.
  const float stroke = PlayClip(*model, "swim");
  ASSERT_GT(stroke, 0.0f);
  float widest = 0;
  for (int q = 1; q <= 4; ++q) {
    StepSeconds(stroke / 4);
    const auto swimming = Pieces(*model);
    if (tail) widest = std::max(widest, std::abs(Centre(*Find(swimming, tail)).x - tailAtRest.x));
    EXPECT_EQ(Loose(swimming), std::vector<std::string>{}) << "swimming, quarter " << q;
  }
  const Piece& trunk = *Find(rest, "/Trunk");
  float length = 0;
  for (const Vec3& p : trunk.points) length = std::max(length, std::abs(p.z));
  if (tail) {
    EXPECT_GT(widest, 0.05f * length) << "swimming does not bend the spine";
  }

  // Halfway through a bite the jaw is at its widest.
  const float bite = PlayClip(*model, "bite1");
  ASSERT_GT(bite, 0.0f);
  StepSeconds(bite / 2);
  const auto biting = Pieces(*model);
  EXPECT_EQ(Loose(biting), std::vector<std::string>{}) << "biting";
  if (GetParam().bites) {
    EXPECT_LT(Lowest(*Find(biting, "/MeshJaw")), chinAtRest - 0.02f) << "the bite does not open the jaw";
  }
}

INSTANTIATE_TEST_SUITE_P(Creatures, CreatureTemplates,
                         testing::Values(Swimmer("player_shark"), Walker("player_crocodile"), Walker("player_dinosaur"),
                                         Swimmer("enemy_shark"), Swimmer("enemy_barracuda"), Swimmer("enemy_piranha"),
                                         Swimmer("enemy_grouper"), Swimmer("enemy_orca"), Swimmer("enemy_wizard"), Swimmer("enemy_eel"),
                                         Swimmer("enemy_anglerfish"), Swimmer("enemy_snake"), Swimmer("enemy_seal"),
                                         Swimmer("enemy_lantern"), Swimmer("wildlife_fish"), Swimmer("wildlife_dolphin"),
                                         Swimmer("ally_dolphin"), Swimmer("school_fish"),
                                         CreatureCase{"enemy_stingray", {"/MeshJaw", "/MeshEyeL", "/MeshEyeR", "/MeshFinL", "/MeshFinR", "/MeshTailStem", "/MeshTailFin"},
                                                      "/MeshTailFin"},
                                         CreatureCase{"enemy_crab", {"/MeshJaw", "/MeshEyeL", "/MeshEyeR", "/MeshFinL", "/MeshFinR", "/MeshLegL1", "/MeshLegR3"}},
                                         CreatureCase{"enemy_spider", {"/MeshJaw", "/MeshEyeL", "/MeshEyeR", "/MeshLegL1", "/MeshLegR4"}},
                                         CreatureCase{"enemy_queen", {"/MeshJaw", "/MeshEyeL", "/MeshEyeR", "/MeshLegL1", "/MeshLegR4"}},
                                         CreatureCase{"enemy_jellyfish", {"/MeshTentacle1", "/MeshTentacle6"}, nullptr, false}),
                         [](const testing::TestParamInfo<CreatureCase>& info) { return std::string(info.param.templ); });

struct WearerCase {
  const char* templ;
  const char* head;  // the piece the hats and glasses rest on
};

class Wearables : public test::WorldFixture, public testing::WithParamInterface<WearerCase> {};

TEST_P(Wearables, HatsAndGlassesRestOnTheHead) {
  GameObject* o = world().Instantiate(GetParam().templ, Vec3(0, 0, 0), Quat(1, 0, 0, 0));
  ASSERT_NE(o, nullptr);
  Step();
  GameObject* headObject = o->transform().Find(GetParam().head);
  ASSERT_NE(headObject, nullptr);
  const Mesh* headMesh = world().State<MeshLibrary>().Find(headObject->GetComponent<MeshRenderer>()->mesh).get();
  ASSERT_NE(headMesh, nullptr);
  const auto head = test::WorldTriangles(*headMesh, headObject->transform().localToWorld());
  int checked = 0;
  for (const char* group : {"Model/Body/Head/Hats", "Model/Body/Head/Glasses"}) {
    GameObject* g = o->transform().Find(group);
    ASSERT_NE(g, nullptr) << group;
    for (GameObject* item : g->transform().children()) {
      auto* r = item->GetComponent<MeshRenderer>();
      ASSERT_NE(r, nullptr);
      const Mesh& mesh = *r->ResolveMesh();
      const auto triangles = test::WorldTriangles(mesh, item->transform().localToWorld());
      // A box's corners can all clear a round head while its face rests on it: sample the faces.
      std::vector<Vec3> points = test::WorldPoints(mesh, item->transform().localToWorld());
      for (size_t i = 0; i + 2 < triangles.size(); i += 3)
        for (const Vec3& p : {(triangles[i] + triangles[i + 1] + triangles[i + 2]) / 3.0f, (triangles[i] + triangles[i + 1]) / 2.0f,
                              (triangles[i + 1] + triangles[i + 2]) / 2.0f, (triangles[i + 2] + triangles[i]) / 2.0f})
          points.push_back(p);
      // It rests on the skin (a point of it in or on the head, or of the head in it) and sits
      // outside (its middle is not in the head).
      float gap = 1e30f;
      bool sunk = false;
      for (const Vec3& p : points) {
        sunk = sunk || test::Inside(p, head);
        gap = std::min(gap, test::DistanceTo(p, head));
      }
      for (size_t i = 0; i < head.size() && !sunk; ++i) sunk = test::Inside(head[i], triangles);
      EXPECT_TRUE(sunk || gap < 0.01f) << item->name() << " floats " << gap << " off the head";
      const Vec3 middle = Vec3(item->transform().localToWorld() * Vec4(mesh.boundsCenter(), 1));
      EXPECT_FALSE(test::Inside(middle, head)) << item->name() << " is buried in the head";
      ++checked;
    }
  }
  EXPECT_EQ(checked, 6);
}

INSTANTIATE_TEST_SUITE_P(Players, Wearables,
                         testing::Values(WearerCase{"player_shark", "Model/Body/Trunk"},
                                         WearerCase{"player_crocodile", "Model/Body/Head/Skull"},
                                         WearerCase{"player_dinosaur", "Model/Body/Head/Skull"}),
                         [](const testing::TestParamInfo<WearerCase>& info) { return std::string(info.param.templ); });

}  // namespace
}  // namespace tf::game
