// The movers grid against the movers tree it stands beside: fed the same adds, moves and
// removals as the physics world feeds both (the grid files the tree leaf's loose box), every
// query finds the same colliders, once each, and both equal a test of every mover's true bounds.

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/physics/mover_grid.h"

namespace tf::test {
namespace {

struct Mover {
  Vec3 min{0}, max{0};  // true bounds (the broadphase proxy's)
  uint32_t group = 1;
  bool trigger = false;
  bool live = false;
  btDbvtNode* leaf = nullptr;
  int slot = -1;
};

struct Case {
  const char* name;
  uint64_t seed;
  int movers;
  float area;             // positions in [-area, area] on x and z
  float minSize, maxSize; // bounds' width on x and z
  float step;             // largest move a round
  float teleportChance;   // moves anywhere in the area instead
  bool onCellEdges;       // positions snapped to cell edges, give or take a hair
  float queryMax;         // largest query width
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Opaque tokens for the colliders: the grid only hands them back.
Collider* Token(std::vector<char>& tokens, size_t i) { return reinterpret_cast<Collider*>(&tokens[i]); }

class MoverGridMatchesTree : public ::testing::TestWithParam<Case> {};

TEST_P(MoverGridMatchesTree, SameCollidersForEveryQuery) {
  const Case& k = GetParam();
  Random rng(k.seed);
  btDbvt tree;
  MoverGrid grid;
  std::vector<Mover> movers(static_cast<size_t>(k.movers));
  std::vector<char> tokens(movers.size());

  auto place = [&](Mover& m, const Vec3& centre) {
    const float w = rng.Range(k.minSize, k.maxSize), d = rng.Range(k.minSize, k.maxSize);
    const float h = rng.Range(0.5f, 3.0f);
    m.min = centre - Vec3(w, h, d) * 0.5f;
    m.max = centre + Vec3(w, h, d) * 0.5f;
  };
  auto randomCentre = [&] {
    Vec3 c(rng.Range(-k.area, k.area), rng.Range(-2.0f, 2.0f), rng.Range(-k.area, k.area));
    if (k.onCellEdges) {
      c.x = std::round(c.x / MoverGrid::kCellSize) * MoverGrid::kCellSize + rng.Range(-1e-3f, 1e-3f);
      c.z = std::round(c.z / MoverGrid::kCellSize) * MoverGrid::kCellSize + rng.Range(-1e-3f, 1e-3f);
    }
    return c;
  };
  // Exactly what PhysicsWorld does with both structures.
  auto add = [&](size_t i) {
    Mover& m = movers[i];
    m.group = 1u << rng.Range(0, 4);
    m.trigger = rng.Range(0, 6) == 0;
    m.leaf = tree.insert(btDbvtVolume::FromMM(btVector3(m.min.x, m.min.y, m.min.z), btVector3(m.max.x, m.max.y, m.max.z)),
                         &tokens[i]);
    const btDbvtVolume& v = m.leaf->volume;
    m.slot = grid.Add(Token(tokens, i), Vec3(v.Mins().x(), v.Mins().y(), v.Mins().z()),
                      Vec3(v.Maxs().x(), v.Maxs().y(), v.Maxs().z()), m.group, m.trigger);
    m.live = true;
  };
  auto move = [&](size_t i) {
    Mover& m = movers[i];
    btDbvtVolume box =
        btDbvtVolume::FromMM(btVector3(m.min.x, m.min.y, m.min.z), btVector3(m.max.x, m.max.y, m.max.z));
    if (tree.update(m.leaf, box, 0.1f)) {
      const btDbvtVolume& v = m.leaf->volume;
      grid.Move(m.slot, Vec3(v.Mins().x(), v.Mins().y(), v.Mins().z()), Vec3(v.Maxs().x(), v.Maxs().y(), v.Maxs().z()));
    }
  };
  auto remove = [&](size_t i) {
    Mover& m = movers[i];
    tree.remove(m.leaf);
    grid.Remove(m.slot);
    m.live = false;
  };

  for (size_t i = 0; i < movers.size(); ++i) {
    place(movers[i], randomCentre());
    add(i);
  }

  std::vector<const btDbvtNode*> stack;
  int found = 0, refiled = 0;
  for (int round = 0; round < 40; ++round) {
    // Edits: moves (small steps and teleports), removals, re-adds (slots are reused).
    for (size_t i = 0; i < movers.size(); ++i) {
      Mover& m = movers[i];
      const int roll = rng.Range(0, 20);
      if (!m.live) {
        if (roll < 8) {
          place(m, randomCentre());
          add(i);
        }
        continue;
      }
      if (roll == 0) {
        remove(i);
        continue;
      }
      const Vec3 before = m.min;
      if (rng.Value() < k.teleportChance) {
        place(m, randomCentre());
      } else {
        const Vec3 d(rng.Range(-k.step, k.step), rng.Range(-0.2f, 0.2f), rng.Range(-k.step, k.step));
        m.min += d;
        m.max += d;
      }
      refiled += std::floor(before.x / MoverGrid::kCellSize) != std::floor(m.min.x / MoverGrid::kCellSize);
      move(i);
    }
    size_t live = 0;
    for (const Mover& m : movers) live += m.live;
    ASSERT_EQ(grid.liveCount(), live);

    for (int q = 0; q < 50; ++q) {
      // Half the queries at a mover (most of the area is empty in the sparse cases).
      Vec3 c = randomCentre();
      const Mover& near = movers[static_cast<size_t>(rng.Range(0, k.movers))];
      if (q % 2 && near.live) c = (near.min + near.max) * 0.5f + Vec3(rng.Range(-2.0f, 2.0f), 0, rng.Range(-2.0f, 2.0f));
      const Vec3 half(rng.Range(0.1f, k.queryMax) * 0.5f, rng.Range(0.5f, 3.0f), rng.Range(0.1f, k.queryMax) * 0.5f);
      const Vec3 qmin = c - half, qmax = c + half;
      const uint32_t mask = q % 3 == 0 ? 0xffffffffu : (1u << rng.Range(0, 4)) | (1u << rng.Range(0, 4));
      const bool withTriggers = rng.Range(0, 2) == 0;
      auto overlaps = [&](const Mover& m) {
        return m.min.x <= qmax.x && m.max.x >= qmin.x && m.min.y <= qmax.y && m.max.y >= qmin.y &&
               m.min.z <= qmax.z && m.max.z >= qmin.z;
      };
      auto wanted = [&](const Mover& m) { return overlaps(m) && (m.group & mask) && (withTriggers || !m.trigger); };

      std::set<Collider*> every;
      for (size_t i = 0; i < movers.size(); ++i)
        if (movers[i].live && wanted(movers[i])) every.insert(Token(tokens, i));

      // The tree walk the controllers used: loose leaves, then the true bounds.
      std::set<Collider*> fromTree;
      stack.clear();
      if (tree.m_root) stack.push_back(tree.m_root);
      while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        const btVector3 &mn = node->volume.Mins(), &mx = node->volume.Maxs();
        if (mn.x() > qmax.x || mx.x() < qmin.x || mn.y() > qmax.y || mx.y() < qmin.y || mn.z() > qmax.z ||
            mx.z() < qmin.z)
          continue;
        if (node->isinternal()) {
          stack.push_back(node->childs[0]);
          stack.push_back(node->childs[1]);
          continue;
        }
        const auto i = static_cast<size_t>(static_cast<char*>(node->data) - tokens.data());
        if (wanted(movers[i])) fromTree.insert(Token(tokens, i));
      }

      std::vector<Collider*> fromGrid;
      grid.Query(qmin, qmax, mask, withTriggers, [&](Collider* col) {
        const auto i = static_cast<size_t>(reinterpret_cast<char*>(col) - tokens.data());
        ASSERT_LT(i, movers.size());
        ASSERT_TRUE(movers[i].live) << "a removed mover reported";
        if (overlaps(movers[i])) fromGrid.push_back(col);
      });
      std::vector<Collider*> sorted = fromGrid;
      std::sort(sorted.begin(), sorted.end());
      ASSERT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end())
          << "round " << round << " query " << q << ": reported twice";
      ASSERT_EQ(std::set<Collider*>(fromGrid.begin(), fromGrid.end()), fromTree) << "round " << round << " query " << q;
      ASSERT_EQ(fromTree, every) << "round " << round << " query " << q;
      found += static_cast<int>(every.size());
    }
  }
  EXPECT_GT(found, 300) << "the queries found movers";
  EXPECT_GT(refiled, 100) << "movers crossed cells";
}

INSTANTIATE_TEST_SUITE_P(
    Crowds, MoverGridMatchesTree,
    ::testing::Values(
        // name, seed, movers, area, sizes, step, teleports, on cell edges, query width
        Case{"WalkingCrowd", 11, 400, 60, 0.6f, 1.6f, 0.5f, 0.0f, false, 4},
        Case{"LargerThanACell", 12, 150, 40, 3.0f, 26.0f, 1.0f, 0.05f, false, 10},
        Case{"OnCellEdges", 13, 200, 24, 0.2f, 4.0f, 0.3f, 0.2f, true, 6},
        Case{"BeyondTheWrap", 14, 300, 700, 0.5f, 6.0f, 3.0f, 0.3f, false, 20},
        Case{"WiderThanTheGrid", 15, 200, 400, 0.5f, 9.0f, 2.0f, 0.1f, false, 600}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tf::test
