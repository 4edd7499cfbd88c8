// The procedural motions behind the clip recipes. Offsets are local to each part: positions in
// metres, Euler angles in degrees (pitch x: positive tips the front down and opens a jaw; yaw y:
// positive swings toward +x; roll z). Parts sit in a chain (Body > Head > Jaw, Body > Tail), so a
// rolling body carries everything on it.

#include <cmath>

#include "engine/anim/pose_rig.h"

namespace tf {
namespace {

constexpr float kPi = 3.14159265f;

float Smooth(float u) { return u * u * (3 - 2 * u); }

}  // namespace

void AddRecipeOffsets(const AnimationClip& clip, float u, float phase, float weight, PoseRig::Part& part) {
  const float a = clip.amplitude * weight;
  const float s = std::sin(phase);
  const float turn = clip.turn;
  const float bump = std::sin(kPi * u);  // 0 → 1 → 0 over one pass
  Vec3& pos = part.offsetPosition;
  Vec3& rot = part.offsetEuler;
  const float side = part.side;

  switch (clip.recipe) {
    case PoseRecipe::None:
      return;
    case PoseRecipe::Idle:  // breathing
      switch (part.role) {
        case PartRole::Body: pos.y += 0.02f * a * s; rot.x += 1.5f * a * s; break;
        case PartRole::Tail: rot.y += 6 * a * s; break;
        case PartRole::Fin: rot.z += 6 * a * side * s; break;
        case PartRole::Jaw: rot.x += 2 * a * (0.5f + 0.5f * s); break;
        case PartRole::Leg: rot.x += 3 * a * s; break;
        case PartRole::Head: rot.x += a * s; break;
      }
      return;
    case PoseRecipe::Swim: {
      // Legs move in a diagonal gait: front-left with back-right.
      const float gait = (side > 0) == (part.front > 0) ? 0.0f : kPi;
      switch (part.role) {
        case PartRole::Body:
          rot.y += -6 * a * s + 8 * turn * clip.amplitude * weight;
          rot.z += -10 * turn * a;
          pos.y += 0.03f * a * std::sin(2 * phase);
          break;
        case PartRole::Tail: rot.y += 28 * a * std::sin(phase - 0.8f) + 20 * turn * a; break;
        case PartRole::Fin: rot.z += 22 * a * side * s; rot.y += 8 * a * s; break;
        case PartRole::Leg: rot.x += 35 * a * std::sin(phase + gait); break;
        case PartRole::Head: rot.y += 4 * a * std::sin(phase + kPi) + 10 * turn * a; break;
        case PartRole::Jaw: rot.x += 3 * a * (0.5f + 0.5f * s); break;
      }
      return;
    }
    case PoseRecipe::Bite:  // lunge forward with the jaw open, snap shut at the end
      switch (part.role) {
        case PartRole::Body: pos.z += 0.35f * a * bump; rot.x += 6 * a * bump; break;
        case PartRole::Head: rot.x += -10 * a * bump; break;
        case PartRole::Jaw: rot.x += 40 * a * bump; break;
        case PartRole::Tail: rot.y += 12 * a * std::sin(2 * kPi * u); break;
        case PartRole::Fin: rot.z += -15 * a * side * bump; break;
        case PartRole::Leg: rot.x += -20 * a * bump; break;
      }
      return;
    case PoseRecipe::Hurt: {  // a shake that dies out
      const float shake = std::sin(2 * kPi * 5 * u) * (1 - u);
      switch (part.role) {
        case PartRole::Body: rot.y += 12 * a * shake; pos.x += 0.06f * a * shake; pos.z -= 0.1f * a * bump; break;
        case PartRole::Head: rot.x += -12 * a * bump; break;
        case PartRole::Jaw: rot.x += 15 * a * bump; break;
        case PartRole::Tail: rot.y += -18 * a * shake; break;
        case PartRole::Fin: rot.z += 20 * a * side * bump; break;
        case PartRole::Leg: rot.x += 15 * a * shake; break;
      }
      return;
    }
    case PoseRecipe::Death: {  // roll belly-up and sink, limbs go slack
      const float k = Smooth(u);
      switch (part.role) {
        case PartRole::Body: rot.z += 180 * a * k; pos.y += -0.3f * a * k; break;
        case PartRole::Tail: rot.x += 15 * a * k; break;
        case PartRole::Fin: rot.z += 30 * a * side * k; break;
        case PartRole::Jaw: rot.x += 25 * a * k; break;
        case PartRole::Leg: rot.x += 40 * a * k; break;
        case PartRole::Head: rot.x += 10 * a * k; break;
      }
      return;
    }
    case PoseRecipe::Spin: {  // one full turn with a little hop
      switch (part.role) {
        case PartRole::Body: rot.y += 360 * a * Smooth(u); pos.y += 0.15f * a * bump; break;
        case PartRole::Tail: rot.y += 30 * a * bump; break;
        case PartRole::Fin: rot.z += 40 * a * side * bump; break;
        case PartRole::Jaw: rot.x += 20 * a * bump; break;
        case PartRole::Leg: rot.x += -30 * a * bump; break;
        case PartRole::Head: rot.x += -8 * a * bump; break;
      }
      return;
    }
    case PoseRecipe::Roar: {  // rear up, jaw wide and trembling
      const float tremble = std::sin(2 * kPi * 8 * u) * bump;
      switch (part.role) {
        case PartRole::Body: rot.x += -18 * a * bump; break;
        case PartRole::Head: rot.x += -15 * a * bump; break;
        case PartRole::Jaw: rot.x += 50 * a * bump + 5 * a * tremble; break;
        case PartRole::Fin: rot.z += 35 * a * side * bump; break;
        case PartRole::Tail: rot.y += 10 * a * std::sin(2 * kPi * 3 * u) * bump; break;
        case PartRole::Leg: rot.x += -25 * a * bump; break;
      }
      return;
    }
    case PoseRecipe::Lunge: {  // a long charge with a barrel roll
      switch (part.role) {
        case PartRole::Body: pos.z += 0.8f * a * bump; rot.z += 360 * a * Smooth(u); break;
        case PartRole::Jaw: rot.x += 45 * a * bump; break;
        case PartRole::Tail: rot.y += 30 * a * std::sin(2 * kPi * 2 * u); break;
        case PartRole::Fin: rot.z += -30 * a * side * bump; break;
        case PartRole::Leg: rot.x += -40 * a * bump; break;
        case PartRole::Head: rot.x += -6 * a * bump; break;
      }
      return;
    }
  }
}

}  // namespace tf
