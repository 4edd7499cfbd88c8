#pragma once
// The creatures' mesh recipes (registered by name with the engine's mesh recipes, built on first
// use): smooth bodies lofted along a spine, fins, tails, jaws and eyes as shaped parts.
//
// Swimmers share one layout, in a unit frame the templates scale by the creature's width, height
// and length (x by W, y by H, z by L): the snout at z = +0.5, half-width and half-height at most
// 0.5. The spine is cut into three segments that the clips bend, each closed and ending in a
// rounded ball at its joint so a bent joint shows no gap:
//   creature/<family>/body   snout to the tail joint (submesh 0 back, 1 belly)
//   creature/<family>/skin   the same in one submesh, for a skin texture over the whole body
//   creature/<family>/tail   the tail joint to the tail-tip joint, in the tail joint's frame
//   creature/<family>/tailend the tail tip's stem, in the tail-tip joint's frame
//   creature/<family>/band   a band round the middle (a costume), in the body's frame
// Shaped parts have their own frames with the root (or hinge) at the origin:
//   creature/fin/pectoral_l, pectoral_r, dorsal, dorsal_tall, ridge (roots at the origin)
//   creature/fin/forked, fluke, paddle (tail fins, rooted at the tail-tip joint)
//   creature/jaw/plain, creature/jaw/toothy (hinge at the origin, reaching +z; submesh 0 jaw,
//     1 mouth, 2 teeth)
//   creature/eye (radius 0.5, looking along +x; submesh 0 white, 1 pupil)
// The four-legged players have recipes of their own, each in its part's frame (Body, Head, Tail,
// TailTip, a leg at its hip): creature/{crocodile,dinosaur}/{trunk,band,head,tail,tailend,leg_l,leg_r}
// and the dinosaur's arm_l and arm_r. Their trunks and tails put a stripe down the back in
// submesh 1 (the wardrobe's hair texture).

namespace tf::game::creature_meshes {

// The spine's joints in the unit frame (tools/content/creatures.py places the tail parts there).
inline constexpr float kTailJoint = -0.18f;
inline constexpr float kTipJoint = -0.38f;

}  // namespace tf::game::creature_meshes
