#include "game/creatures/creature_meshes.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "engine/render/loft.h"
#include "engine/render/mesh_recipes.h"

namespace tf::game::creature_meshes {
namespace {

using loft::Builder;
using loft::Options;
using loft::Row;
using loft::Station;

constexpr float kPi = 3.14159265358979f;
constexpr int kAround = 12;      // body sections
constexpr int kFinAround = 6;    // fins, jaws, teeth
constexpr int kEyeAround = 10;   // eyes: the round shape the eye reads by (few triangles each)

// --- Swimmers' bodies: a side profile per family, sampled smoothly ----------------------------

struct Control {
  float z, halfWidth, halfHeight, centreY, exponent;
};

// Snout first (a point at z = 0.5), tail last. Half-extents are of the unit frame.
constexpr Control kShark[] = {
    {0.50f, 0.00f, 0.00f, -0.04f, 2.2f}, {0.46f, 0.12f, 0.09f, -0.02f, 2.2f}, {0.38f, 0.27f, 0.23f, 0.00f, 2.2f},
    {0.24f, 0.42f, 0.40f, 0.01f, 2.2f},  {0.08f, 0.50f, 0.50f, 0.00f, 2.2f},  {-0.06f, 0.43f, 0.43f, 0.00f, 2.2f},
    {-0.18f, 0.29f, 0.30f, 0.02f, 2.2f}, {-0.30f, 0.17f, 0.19f, 0.03f, 2.2f}, {-0.40f, 0.09f, 0.11f, 0.04f, 2.2f},
    {-0.46f, 0.06f, 0.08f, 0.04f, 2.2f}};
constexpr Control kFish[] = {
    {0.50f, 0.00f, 0.00f, -0.02f, 2.0f}, {0.48f, 0.18f, 0.20f, -0.02f, 2.0f}, {0.42f, 0.36f, 0.40f, 0.00f, 2.1f},
    {0.28f, 0.49f, 0.50f, 0.00f, 2.2f},  {0.10f, 0.48f, 0.48f, 0.00f, 2.2f},  {-0.06f, 0.38f, 0.40f, 0.00f, 2.2f},
    {-0.18f, 0.26f, 0.29f, 0.00f, 2.2f}, {-0.30f, 0.14f, 0.17f, 0.00f, 2.2f}, {-0.40f, 0.08f, 0.10f, 0.00f, 2.2f},
    {-0.46f, 0.06f, 0.08f, 0.00f, 2.2f}};
constexpr Control kEel[] = {
    {0.50f, 0.00f, 0.00f, 0.00f, 2.0f},  {0.47f, 0.24f, 0.20f, 0.00f, 2.0f},  {0.40f, 0.44f, 0.42f, 0.00f, 2.0f},
    {0.25f, 0.50f, 0.50f, 0.00f, 2.0f},  {0.05f, 0.48f, 0.48f, 0.00f, 2.0f},  {-0.10f, 0.44f, 0.44f, 0.00f, 2.0f},
    {-0.18f, 0.40f, 0.40f, 0.00f, 2.0f}, {-0.30f, 0.30f, 0.32f, 0.00f, 2.0f}, {-0.40f, 0.20f, 0.24f, 0.00f, 2.0f},
    {-0.46f, 0.12f, 0.16f, 0.00f, 2.0f}};
// Whales and seals: a round head, a thick middle, a slim tail stock.
constexpr Control kWhale[] = {
    {0.50f, 0.00f, 0.00f, -0.06f, 2.0f}, {0.48f, 0.20f, 0.18f, -0.05f, 2.0f}, {0.42f, 0.37f, 0.37f, -0.01f, 2.0f},
    {0.30f, 0.48f, 0.48f, 0.00f, 2.1f},  {0.08f, 0.50f, 0.50f, 0.00f, 2.1f},  {-0.08f, 0.40f, 0.41f, 0.01f, 2.1f},
    {-0.18f, 0.28f, 0.30f, 0.02f, 2.1f}, {-0.30f, 0.15f, 0.18f, 0.03f, 2.1f}, {-0.40f, 0.08f, 0.11f, 0.03f, 2.1f},
    {-0.46f, 0.06f, 0.08f, 0.03f, 2.1f}};
// The dolphin's beak in front of a rounded melon.
constexpr Control kDolphin[] = {
    {0.50f, 0.00f, 0.00f, -0.10f, 2.0f}, {0.48f, 0.06f, 0.05f, -0.10f, 2.0f}, {0.42f, 0.10f, 0.08f, -0.09f, 2.0f},
    {0.36f, 0.24f, 0.30f, -0.03f, 2.0f}, {0.28f, 0.42f, 0.46f, 0.00f, 2.1f},  {0.08f, 0.50f, 0.50f, 0.00f, 2.1f},
    {-0.08f, 0.40f, 0.41f, 0.01f, 2.1f}, {-0.18f, 0.28f, 0.30f, 0.02f, 2.1f}, {-0.30f, 0.15f, 0.18f, 0.03f, 2.1f},
    {-0.40f, 0.08f, 0.11f, 0.03f, 2.1f}, {-0.46f, 0.06f, 0.08f, 0.03f, 2.1f}};

constexpr float kTailEnd = -0.46f;
constexpr float kBandFront = 0.10f, kBandBack = -0.02f;  // where a costume band wraps

// Catmull-Rom through the controls by z (controls run from high z to low).
Row Sample(std::span<const Control> c, float z) {
  size_t i = 0;
  while (i + 2 < c.size() && z < c[i + 1].z) ++i;
  const Control& p1 = c[i];
  const Control& p2 = c[i + 1];
  const Control& p0 = i > 0 ? c[i - 1] : p1;
  const Control& p3 = i + 2 < c.size() ? c[i + 2] : p2;
  const float t = std::clamp((p1.z - z) / (p1.z - p2.z), 0.0f, 1.0f);
  auto cr = [t](float a, float b, float cc, float d) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * (2 * b + (-a + cc) * t + (2 * a - 5 * b + 4 * cc - d) * t2 + (-a + 3 * b - 3 * cc + d) * t3);
  };
  Row r;
  r.z = z;
  r.halfWidth = std::max(0.0f, cr(p0.halfWidth, p1.halfWidth, p2.halfWidth, p3.halfWidth));
  r.halfHeight = std::max(0.0f, cr(p0.halfHeight, p1.halfHeight, p2.halfHeight, p3.halfHeight));
  r.centreY = cr(p0.centreY, p1.centreY, p2.centreY, p3.centreY);
  r.exponent = cr(p0.exponent, p1.exponent, p2.exponent, p3.exponent);
  if (z >= c.front().z - 1e-6f) r.halfWidth = r.halfHeight = 0;  // the snout's point
  return r;
}

// A rounded end beside the section `at`: a half-ellipsoid of that section, in front of it or
// behind it, closing in a point. Its depth is a third of the section's larger half-extent.
void AddBall(std::vector<Row>& rows, const Row& at, bool front) {
  const float depth = 0.35f * std::max(at.halfWidth, at.halfHeight);
  constexpr int kSteps = 3;
  for (int i = 1; i <= kSteps; ++i) {
    const int k = front ? kSteps + 1 - i : i;  // the point comes first in front, last behind
    const float a = 0.5f * kPi * static_cast<float>(k) / kSteps;
    Row r = at;
    r.z = at.z + (front ? depth : -depth) * std::sin(a);
    const float squash = k == kSteps ? 0.0f : std::cos(a);
    r.halfWidth *= squash;
    r.halfHeight *= squash;
    rows.push_back(r);
  }
}

// The spine between two z values (high to low), with a ball at each end that is a joint.
std::vector<Row> Segment(std::span<const Control> c, float from, float to, bool ballFront, bool ballBack, float shiftZ) {
  std::vector<Row> rows;
  const Row first = Sample(c, from);
  if (ballFront) AddBall(rows, first, true);
  constexpr int kSteps = 9;
  for (int s = 0; s <= kSteps; ++s) {
    // Closer steps towards the front, where the snout turns.
    const float u = static_cast<float>(s) / kSteps;
    const float z = from + (to - from) * (ballFront ? u : u * u * 0.4f + u * 0.6f);
    rows.push_back(Sample(c, z));
  }
  if (ballBack) AddBall(rows, Row(rows.back()), false);
  for (Row& r : rows) r.z += shiftZ;
  return rows;
}

int BellyPicker(float, float v) { return v < 0.38f ? 1 : 0; }

// A body lofted along z through `steps` rows of its profile, from z = 0.5 back over `length`, its
// belly on a submesh of its own.
std::shared_ptr<Mesh> ProfileBody(const char* name, std::span<const Control> profile, int steps, float length) {
  std::vector<Row> rows;
  for (int s = 0; s <= steps; ++s)
    rows.push_back(Sample(profile, 0.5f - length * static_cast<float>(s) / static_cast<float>(steps)));
  Builder b;
  Options o;
  o.around = kAround;
  o.picker = BellyPicker;
  b.Add(loft::AlongZ(rows), o);
  return b.Build(name);
}

std::shared_ptr<Mesh> Body(std::span<const Control> c, const char* name, bool belly) {
  Builder b;
  Options o;
  o.around = kAround;
  if (belly) o.picker = BellyPicker;
  b.Add(loft::AlongZ(Segment(c, c.front().z, kTailJoint, false, true, 0)), o);
  return b.Build(name);
}

std::shared_ptr<Mesh> Tail(std::span<const Control> c, const char* name) {
  Builder b;
  Options o;
  o.around = kAround;
  o.picker = BellyPicker;
  b.Add(loft::AlongZ(Segment(c, kTailJoint, kTipJoint, true, true, -kTailJoint)), o);
  return b.Build(name);
}

std::shared_ptr<Mesh> TailEnd(std::span<const Control> c, const char* name) {
  Builder b;
  Options o;
  o.around = kAround;
  b.Add(loft::AlongZ(Segment(c, kTipJoint, kTailEnd, true, true, -kTipJoint)), o);
  return b.Build(name);
}

// A band wrapped round the body (a costume): the body's own section a little larger, flat-ended.
std::shared_ptr<Mesh> Band(std::span<const Control> c, const char* name) {
  std::vector<Row> rows;
  for (int s = 0; s <= 4; ++s) {
    Row r = Sample(c, kBandFront + (kBandBack - kBandFront) * static_cast<float>(s) / 4);
    r.halfWidth *= 1.06f;
    r.halfHeight *= 1.06f;
    rows.push_back(r);
  }
  Builder b;
  Options o;
  o.around = kAround;
  b.Add(loft::AlongZ(rows), o);
  return b.Build(name);
}

// --- Fins: thin lofts along their span, a point at the tip -----------------------------------

// A station across a fin: chord along `chord`, thickness along `thick`.
Station FinStation(Vec3 centre, Vec3 chord, Vec3 thick, float halfChord, float halfThick) {
  Station s;
  s.centre = centre;
  s.axisU = glm::normalize(chord);
  s.axisV = glm::normalize(thick);
  s.halfU = halfChord;
  s.halfV = halfThick;
  s.exponent = 1.6f;  // a blade: thin edges
  return s;
}

Options FinOptions() {
  Options o;
  o.around = kFinAround;
  return o;
}

// A pectoral fin reaching out and back from its root at the origin; side -1 left, +1 right.
std::shared_ptr<Mesh> Pectoral(float side, const char* name) {
  const Vec3 span = glm::normalize(Vec3(side, -0.45f, -0.5f));
  const Vec3 chord = glm::normalize(Vec3(0, 0, 1) - span * span.z);
  const Vec3 thick = glm::normalize(glm::cross(span, chord));
  std::vector<Station> st;
  constexpr int kSteps = 8;
  for (int s = -1; s <= kSteps; ++s) {
    const float t = static_cast<float>(s) / kSteps;
    const float k = s == kSteps ? 0.0f : std::sqrt(std::max(0.0f, 1 - t)) * (1 - 0.35f * std::max(t, 0.0f));
    const Vec3 centre = span * (0.55f * t) + Vec3(0, 0, -0.10f * t * std::abs(t));
    st.push_back(FinStation(centre, chord, thick, 0.16f * k, 0.035f * k));
  }
  Builder b;
  b.Add(st, FinOptions());
  return b.Build(name);
}

// A dorsal fin rising up and raked back from its root; `height` scales it.
std::shared_ptr<Mesh> Dorsal(float height, float halfChord, const char* name) {
  std::vector<Station> st;
  constexpr int kSteps = 8;
  for (int s = -1; s <= kSteps; ++s) {
    const float t = static_cast<float>(s) / kSteps;
    const float k = s == kSteps ? 0.0f : std::pow(std::max(0.0f, 1 - t), 0.8f);
    const float rake = std::pow(std::max(t, 0.0f), 1.4f);
    const Vec3 centre{0, height * t, -0.22f * height * rake + halfChord * 0.3f * (1 - k)};
    st.push_back(FinStation(centre, {0, 0.3f, 1}, {1, 0, 0}, halfChord * k, 0.04f * (0.3f + 0.7f * k) * (s == kSteps ? 0 : 1)));
  }
  Builder b;
  b.Add(st, FinOptions());
  return b.Build(name);
}

// A tail fin from the tip of one lobe through the root to the other. `vertical` lobes go up and
// down (fish), otherwise out to the sides (whales' flukes); `upper` and `lower` are lobe lengths.
std::shared_ptr<Mesh> TailFin(bool vertical, float upper, float lower, float rake, float rootChord, const char* name) {
  const Vec3 spanAxis = vertical ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  const Vec3 thick = vertical ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
  std::vector<Station> st;
  constexpr int kSteps = 14;
  for (int s = 0; s <= kSteps; ++s) {
    const float t = -1 + 2 * static_cast<float>(s) / kSteps;
    const float a = std::abs(t);
    const float k = (s == 0 || s == kSteps) ? 0.0f : std::pow(1 - a, 0.7f);
    const float reach = t >= 0 ? upper : lower;
    const Vec3 centre = spanAxis * (t * reach) + Vec3(0, 0, -rootChord * 0.6f - rake * std::pow(a, 1.3f));
    st.push_back(FinStation(centre, {0, 0, 1}, thick, rootChord * (0.35f + 0.65f * k) * (k > 0 ? 1.0f : 0.0f),
                            0.035f * k));
  }
  Builder b;
  b.Add(st, FinOptions());
  return b.Build(name);
}

// A long low fin along the back (eels, snakes and slim fish), centred on its root.
std::shared_ptr<Mesh> Ridge(const char* name) {
  std::vector<Station> st;
  constexpr int kSteps = 6;
  for (int s = -1; s <= kSteps; ++s) {
    const float t = static_cast<float>(s) / kSteps;
    const float k = s == kSteps ? 0.0f : std::sqrt(std::max(0.0f, 1 - t * t));
    st.push_back(FinStation({0, 0.14f * t, -0.02f * t}, {0, 0, 1}, {1, 0, 0}, 0.30f * k, 0.03f * k));
  }
  Builder b;
  b.Add(st, FinOptions());
  return b.Build(name);
}

// --- Jaws and eyes ----------------------------------------------------------------------------

int JawPicker(float, float v) { return v > 0.72f ? 1 : 0; }

constexpr Control kJaw[] = {
    {0.20f, 0.00f, 0.00f, -0.01f, 2.4f}, {0.18f, 0.10f, 0.035f, -0.01f, 2.4f}, {0.13f, 0.19f, 0.05f, 0.00f, 2.4f},
    {0.05f, 0.25f, 0.055f, 0.00f, 2.4f}, {-0.03f, 0.26f, 0.055f, 0.00f, 2.4f}};

std::shared_ptr<Mesh> Jaw(bool toothy, const char* name) {
  Builder b;
  std::vector<Row> rows;
  for (int s = 0; s <= 10; ++s) rows.push_back(Sample(kJaw, 0.20f - 0.23f * static_cast<float>(s) / 10));
  Options o;
  o.around = kAround;
  o.picker = JawPicker;
  b.Add(loft::AlongZ(rows), o);
  if (toothy) {
    // Teeth along the rim, pointing up, leaning outward a little.
    for (int i = 0; i < 5; ++i)
      for (float side : {-1.0f, 1.0f}) {
        const float z = 0.16f - 0.035f * static_cast<float>(i);
        const Row at = Sample(kJaw, z);
        const Vec3 base{side * at.halfWidth * 0.78f, at.centreY + at.halfHeight * 0.6f, z};
        Station s0, s1;
        s0.centre = base;
        s0.axisU = {1, 0, 0};
        s0.axisV = {0, 0, 1};
        s0.halfU = s0.halfV = 0.018f;
        s1 = s0;
        s1.centre = base + Vec3(side * 0.01f, 0.05f, 0.005f);
        s1.halfU = s1.halfV = 0;
        const Station teeth[] = {s0, s1};
        Options t;
        t.around = 8;
        t.submesh = 2;
        b.Add(teeth, t);
      }
  }
  return b.Build(name);
}

int PupilPicker(float u, float) { return u > 0.8f ? 1 : 0; }

std::shared_ptr<Mesh> Eye() {
  std::vector<Station> st;
  constexpr int kSteps = 10;
  for (int s = 0; s <= kSteps; ++s) {
    const float a = kPi * static_cast<float>(s) / kSteps;
    Station t;
    t.centre = {-0.5f * std::cos(a), 0, 0};
    t.axisU = {0, 0, 1};
    t.axisV = {0, 1, 0};
    t.halfU = t.halfV = (s == 0 || s == kSteps) ? 0.0f : 0.5f * std::sin(a);
    st.push_back(t);
  }
  Builder b;
  Options o;
  o.around = kEyeAround;
  o.picker = PupilPicker;
  b.Add(st, o);
  return b.Build("creature/eye");
}

// --- The four-legged players: lofts along bent spines, in their parts' own frames -----------

// A point of a spine: the section's centre and half-extents (width along x, height across the
// spine in its upright plane). Zero extents close the loft there.
struct SpinePoint {
  Vec3 centre;
  float halfWidth, halfHeight;
};

std::vector<Station> AlongSpine(std::span<const SpinePoint> pts, float exponent) {
  std::vector<Station> out;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Vec3 prev = pts[i > 0 ? i - 1 : i].centre, next = pts[i + 1 < pts.size() ? i + 1 : i].centre;
    const Vec3 tangent = glm::normalize(next - prev);
    Station s;
    s.centre = pts[i].centre;
    // Width stays along x; height is square to the spine in its own plane (up for a body lying
    // along z, forward for a leg hanging down).
    Vec3 across(1, 0, 0);
    if (std::abs(tangent.x) > 0.9f) across = Vec3(0, 0, 1);
    across = glm::normalize(across - tangent * glm::dot(across, tangent));
    s.axisU = across;
    s.axisV = glm::normalize(glm::cross(tangent, across));
    // The first section's height points up (or forward); the others follow their neighbour, so
    // the loft never twists where the spine turns (a heel, a neck).
    if (out.empty() ? (s.axisV.y < -0.01f || (std::abs(s.axisV.y) <= 0.01f && s.axisV.z < 0))
                    : glm::dot(s.axisV, out.back().axisV) < 0)
      s.axisV = -s.axisV;
    s.halfU = pts[i].halfWidth;
    s.halfV = pts[i].halfHeight;
    s.exponent = exponent;
    out.push_back(s);
  }
  return out;
}

int BackPicker(float, float v) { return v > 0.86f ? 1 : 0; }

std::shared_ptr<Mesh> Spine(std::span<const SpinePoint> pts, float exponent, bool darkBack, const char* name) {
  Builder b;
  Options o;
  o.around = kAround;
  if (darkBack) o.picker = BackPicker;
  b.Add(AlongSpine(pts, exponent), o);
  return b.Build(name);
}

// A leg or arm of `pts` with x mirrored for the left side.
std::shared_ptr<Mesh> Limb(std::span<const SpinePoint> pts, float side, const char* name) {
  std::vector<SpinePoint> mirrored(pts.begin(), pts.end());
  for (SpinePoint& p : mirrored) p.centre.x *= side;
  Builder b;
  Options o;
  o.around = kFinAround;
  b.Add(AlongSpine(mirrored, 2.2f), o);
  return b.Build(name);
}

std::shared_ptr<Mesh> Wrapped(std::span<const SpinePoint> pts, const char* name) {
  std::vector<SpinePoint> grown(pts.begin(), pts.end());
  for (SpinePoint& p : grown) p.halfWidth *= 1.07f, p.halfHeight *= 1.07f;
  return Spine(grown, 2.6f, false, name);
}

// The crocodile: low and flat, a long toothy snout, a heavy tail, short splayed legs.
constexpr SpinePoint kCrocTrunk[] = {
    {{0, 0, 0.95f}, 0, 0},          {{0, 0, 0.88f}, 0.2f, 0.14f},   {{0, 0, 0.75f}, 0.34f, 0.22f},
    {{0, 0, 0.40f}, 0.42f, 0.25f},  {{0, 0, 0.0f}, 0.44f, 0.26f},   {{0, 0, -0.40f}, 0.40f, 0.24f},
    {{0, 0, -0.75f}, 0.32f, 0.21f}, {{0, 0, -0.95f}, 0.26f, 0.18f}, {{0, 0, -1.05f}, 0.18f, 0.12f},
    {{0, 0, -1.10f}, 0, 0}};
constexpr SpinePoint kCrocBand[] = {{{0, 0, 0.32f}, 0.42f, 0.25f}, {{0, 0, 0.20f}, 0.43f, 0.255f}, {{0, 0, 0.08f}, 0.44f, 0.26f}};
constexpr SpinePoint kCrocHead[] = {
    {{0, 0.02f, -0.45f}, 0, 0},        {{0, 0.03f, -0.38f}, 0.22f, 0.17f}, {{0, 0.04f, -0.25f}, 0.32f, 0.21f},
    {{0, 0.04f, -0.05f}, 0.30f, 0.18f}, {{0, 0.03f, 0.15f}, 0.22f, 0.12f},  {{0, 0.02f, 0.40f}, 0.16f, 0.09f},
    {{0, 0.02f, 0.70f}, 0.15f, 0.08f},  {{0, 0.02f, 0.82f}, 0.12f, 0.07f},  {{0, 0.02f, 0.88f}, 0, 0}};
constexpr SpinePoint kCrocTail[] = {
    {{0, 0, 0.18f}, 0, 0},          {{0, 0, 0.12f}, 0.22f, 0.16f},  {{0, 0, 0.0f}, 0.27f, 0.19f},
    {{0, 0, -0.30f}, 0.22f, 0.16f}, {{0, 0, -0.60f}, 0.17f, 0.13f}, {{0, 0, -0.80f}, 0.14f, 0.11f},
    {{0, 0, -0.90f}, 0.10f, 0.08f}, {{0, 0, -0.95f}, 0, 0}};
constexpr SpinePoint kCrocTailEnd[] = {
    {{0, 0, 0.12f}, 0, 0}, {{0, 0, 0.05f}, 0.12f, 0.10f}, {{0, 0, -0.2f}, 0.08f, 0.09f}, {{0, 0, -0.5f}, 0.04f, 0.06f}, {{0, 0, -0.7f}, 0, 0}};
constexpr SpinePoint kCrocLeg[] = {
    {{0, 0.14f, 0}, 0, 0},            {{0.02f, 0.08f, 0}, 0.10f, 0.10f},   {{0.10f, -0.08f, 0}, 0.09f, 0.09f},
    {{0.16f, -0.20f, 0.03f}, 0.07f, 0.07f}, {{0.18f, -0.28f, 0.06f}, 0.07f, 0.06f}, {{0.19f, -0.32f, 0.14f}, 0.09f, 0.04f},
    {{0.19f, -0.33f, 0.22f}, 0, 0}};

// The dinosaur: upright on big hind legs, a big head, small arms, a long tail.
constexpr SpinePoint kDinoTrunk[] = {
    {{0, -0.25f, -0.75f}, 0, 0},        {{0, -0.20f, -0.65f}, 0.30f, 0.30f}, {{0, -0.10f, -0.40f}, 0.42f, 0.45f},
    {{0, 0.0f, -0.05f}, 0.45f, 0.50f},  {{0, 0.15f, 0.30f}, 0.36f, 0.40f},   {{0, 0.35f, 0.50f}, 0.24f, 0.26f},
    {{0, 0.55f, 0.65f}, 0.18f, 0.20f},  {{0, 0.62f, 0.72f}, 0, 0}};
constexpr SpinePoint kDinoBand[] = {{{0, -0.12f, -0.30f}, 0.43f, 0.47f}, {{0, -0.06f, -0.18f}, 0.44f, 0.48f}, {{0, 0.0f, -0.05f}, 0.45f, 0.50f}};
constexpr SpinePoint kDinoHead[] = {
    {{0, 0.05f, -0.30f}, 0, 0},         {{0, 0.05f, -0.25f}, 0.20f, 0.22f}, {{0, 0.05f, -0.10f}, 0.25f, 0.26f},
    {{0, 0.02f, 0.10f}, 0.22f, 0.20f},  {{0, 0.0f, 0.30f}, 0.17f, 0.14f},   {{0, -0.01f, 0.45f}, 0.14f, 0.11f},
    {{0, -0.01f, 0.52f}, 0, 0}};
constexpr SpinePoint kDinoTail[] = {
    {{0, 0, 0.20f}, 0, 0},              {{0, 0, 0.10f}, 0.28f, 0.30f},       {{0, -0.05f, -0.20f}, 0.24f, 0.26f},
    {{0, -0.05f, -0.50f}, 0.17f, 0.19f}, {{0, 0.0f, -0.80f}, 0.12f, 0.13f},  {{0, 0.02f, -0.90f}, 0.10f, 0.10f},
    {{0, 0.02f, -0.95f}, 0, 0}};
constexpr SpinePoint kDinoTailEnd[] = {
    {{0, 0, 0.12f}, 0, 0}, {{0, 0, 0.05f}, 0.10f, 0.11f}, {{0, 0.02f, -0.20f}, 0.07f, 0.08f}, {{0, 0.05f, -0.45f}, 0.03f, 0.03f},
    {{0, 0.06f, -0.55f}, 0, 0}};
constexpr SpinePoint kDinoLeg[] = {
    {{0, 0.20f, 0}, 0, 0},                  {{0, 0.12f, 0}, 0.20f, 0.22f},         {{0.03f, -0.05f, 0.05f}, 0.18f, 0.20f},
    {{0.05f, -0.25f, -0.05f}, 0.11f, 0.11f}, {{0.05f, -0.45f, -0.10f}, 0.08f, 0.08f}, {{0.05f, -0.55f, -0.05f}, 0.09f, 0.06f},
    {{0.05f, -0.58f, 0.12f}, 0.10f, 0.05f},  {{0.05f, -0.58f, 0.20f}, 0, 0}};
constexpr SpinePoint kDinoArm[] = {
    {{0, 0.06f, 0}, 0, 0}, {{0, 0.0f, 0}, 0.07f, 0.07f}, {{0.05f, -0.12f, 0.08f}, 0.05f, 0.05f}, {{0.06f, -0.20f, 0.16f}, 0.04f, 0.03f},
    {{0.06f, -0.22f, 0.20f}, 0, 0}};

// --- The others: a ray, a jellyfish, a crab and the spiders ---------------------------------

// The ray's body in the swimmers' unit frame; its wings, in their root's frame, reach out along
// x and sweep back.
constexpr Control kRay[] = {
    {0.50f, 0.00f, 0.00f, 0.0f, 2.2f}, {0.42f, 0.22f, 0.35f, 0.0f, 2.2f}, {0.25f, 0.36f, 0.50f, 0.0f, 2.2f},
    {0.00f, 0.40f, 0.50f, 0.0f, 2.2f}, {-0.25f, 0.30f, 0.40f, 0.0f, 2.2f}, {-0.38f, 0.16f, 0.25f, 0.0f, 2.2f},
    {-0.44f, 0.00f, 0.00f, 0.0f, 2.2f}};

std::shared_ptr<Mesh> RayBody(const char* name) { return ProfileBody(name, kRay, 16, 0.94f); }

std::shared_ptr<Mesh> RayWing(float side, const char* name) {
  std::vector<Station> st;
  constexpr int kSteps = 10;
  for (int s = 0; s <= kSteps; ++s) {
    const float t = static_cast<float>(s) / kSteps;
    const float k = s == kSteps ? 0.0f : std::sqrt(1 - t * t * t);
    Station w;
    w.centre = {side * (-0.15f + 0.95f * t), 0.0f, -0.12f * t * t};
    w.axisU = {0, 0, 1};
    w.axisV = {0, 1, 0};
    w.halfU = 0.40f * k;
    w.halfV = 0.32f * k * (1 - 0.6f * t);
    w.exponent = 1.8f;
    st.push_back(w);
  }
  Builder b;
  Options o;
  o.around = kAround;
  o.picker = BellyPicker;
  b.Add(st, o);
  return b.Build(name);
}

// A thin whip along -z from its root, and the barb at its end.
std::shared_ptr<Mesh> Whip(const char* name) {
  const SpinePoint pts[] = {{{0, 0, 0.05f}, 0, 0}, {{0, 0, 0.0f}, 0.05f, 0.05f}, {{0, 0.01f, -0.4f}, 0.035f, 0.035f},
                            {{0, 0.02f, -0.8f}, 0.02f, 0.02f}, {{0, 0.02f, -0.86f}, 0, 0}};
  Builder b;
  Options o;
  o.around = kFinAround;
  b.Add(AlongSpine(pts, 2), o);
  return b.Build(name);
}
std::shared_ptr<Mesh> Barb(const char* name) {
  const SpinePoint pts[] = {{{0, 0, 0.04f}, 0, 0}, {{0, 0, 0.0f}, 0.04f, 0.02f}, {{0, 0, -0.12f}, 0.02f, 0.012f}, {{0, 0, -0.2f}, 0, 0}};
  Builder b;
  Options o;
  o.around = kFinAround;
  b.Add(AlongSpine(pts, 1.6f), o);
  return b.Build(name);
}

// The jellyfish's bell: a dome with a hollowed underside, sections across y.
std::shared_ptr<Mesh> Bell(const char* name) {
  constexpr float kProfile[][2] = {{0.50f, 0.0f}, {0.47f, 0.18f}, {0.40f, 0.32f}, {0.28f, 0.44f}, {0.12f, 0.50f}, {-0.02f, 0.52f},
                                   {-0.10f, 0.50f}, {-0.12f, 0.44f}, {-0.08f, 0.30f}, {-0.04f, 0.14f}, {-0.02f, 0.0f}};
  std::vector<Station> st;
  for (const auto& p : kProfile) {
    Station w;
    w.centre = {0, p[0], 0};
    w.axisU = {1, 0, 0};
    w.axisV = {0, 0, 1};
    w.halfU = w.halfV = p[1];
    st.push_back(w);
  }
  Builder b;
  Options o;
  o.around = kAround;
  b.Add(st, o);
  return b.Build(name);
}

// A tentacle hanging from its root, waving a little, tapering to a point.
std::shared_ptr<Mesh> Tentacle(const char* name) {
  std::vector<SpinePoint> pts{{{0, 0.06f, 0}, 0, 0}};
  constexpr int kSteps = 10;
  for (int s = 0; s <= kSteps; ++s) {
    const float t = static_cast<float>(s) / kSteps;
    const float r = 0.06f * (1 - 0.8f * t);
    pts.push_back({{0.06f * std::sin(t * 2 * kPi), -t, 0.04f * std::sin(t * 3 * kPi)}, r, r});
  }
  pts.push_back({{0, -1.03f, 0.0f}, 0, 0});
  Builder b;
  Options o;
  o.around = 8;
  b.Add(AlongSpine(pts, 2), o);
  return b.Build(name);
}

// The crab's shell, wider than long, in the swimmers' unit frame (scaled by the template).
constexpr Control kShell[] = {
    {0.50f, 0.00f, 0.00f, 0.0f, 2.4f}, {0.45f, 0.30f, 0.30f, 0.0f, 2.4f}, {0.30f, 0.45f, 0.45f, 0.0f, 2.4f},
    {0.00f, 0.50f, 0.50f, 0.0f, 2.4f}, {-0.30f, 0.42f, 0.42f, 0.0f, 2.4f}, {-0.45f, 0.25f, 0.28f, 0.0f, 2.4f},
    {-0.50f, 0.00f, 0.00f, 0.0f, 2.4f}};

std::shared_ptr<Mesh> Shell(const char* name) { return ProfileBody(name, kShell, 14, 1.0f); }

// A crab's claw from its shoulder: the arm, then the two fingers of the pincer.
std::shared_ptr<Mesh> Claw(float side, const char* name) {
  const SpinePoint arm[] = {{{0, 0, -0.06f}, 0, 0},          {{0, 0, 0}, 0.06f, 0.06f},          {{side * 0.14f, 0.02f, 0.14f}, 0.055f, 0.055f},
                            {{side * 0.2f, 0.03f, 0.3f}, 0.09f, 0.07f}, {{side * 0.21f, 0.03f, 0.4f}, 0.08f, 0.06f}, {{side * 0.21f, 0.03f, 0.44f}, 0, 0}};
  const SpinePoint upper[] = {{{side * 0.21f, 0.05f, 0.36f}, 0, 0}, {{side * 0.21f, 0.05f, 0.4f}, 0.05f, 0.035f},
                              {{side * 0.23f, 0.06f, 0.52f}, 0.035f, 0.025f}, {{side * 0.22f, 0.04f, 0.62f}, 0, 0}};
  const SpinePoint lower[] = {{{side * 0.21f, 0.0f, 0.36f}, 0, 0}, {{side * 0.21f, 0.0f, 0.4f}, 0.04f, 0.03f},
                              {{side * 0.2f, -0.02f, 0.5f}, 0.03f, 0.02f}, {{side * 0.2f, 0.0f, 0.57f}, 0, 0}};
  Builder b;
  Options o;
  o.around = kFinAround;
  for (auto part : {std::span<const SpinePoint>(arm), std::span<const SpinePoint>(upper), std::span<const SpinePoint>(lower)})
    b.Add(AlongSpine(part, 2.2f), o);
  return b.Build(name);
}

// A walking leg from its hip: up to the knee, down to the tip. `reach` scales it.
std::shared_ptr<Mesh> JointedLeg(float side, float reach, float thick, const char* name) {
  const SpinePoint pts[] = {{{-side * 0.04f, 0, 0}, 0, 0},
                            {{0, 0, 0}, thick, thick},
                            {{side * 0.35f * reach, 0.22f * reach, 0}, thick * 0.8f, thick * 0.8f},
                            {{side * 0.55f * reach, 0.05f * reach, 0}, thick * 0.6f, thick * 0.6f},
                            {{side * 0.72f * reach, -0.3f * reach, 0}, thick * 0.35f, thick * 0.35f},
                            {{side * 0.75f * reach, -0.36f * reach, 0}, 0, 0}};
  Builder b;
  Options o;
  o.around = kFinAround;
  b.Add(AlongSpine(pts, 2), o);
  return b.Build(name);
}

// The spiders: a small head and thorax, a waist, a big raised abdomen, in the unit frame.
constexpr Control kSpider[] = {
    {0.50f, 0.00f, 0.00f, 0.00f, 2.0f},  {0.44f, 0.20f, 0.18f, 0.00f, 2.0f},  {0.32f, 0.30f, 0.26f, 0.00f, 2.0f},
    {0.18f, 0.20f, 0.17f, 0.02f, 2.0f},  {0.06f, 0.36f, 0.38f, 0.10f, 2.0f},  {-0.15f, 0.55f, 0.56f, 0.16f, 2.0f},
    {-0.35f, 0.48f, 0.48f, 0.16f, 2.0f}, {-0.48f, 0.20f, 0.22f, 0.14f, 2.0f}, {-0.52f, 0.00f, 0.00f, 0.14f, 2.0f}};

std::shared_ptr<Mesh> SpiderBody(const char* name) { return ProfileBody(name, kSpider, 20, 1.02f); }

// Two fangs curving down and in from the hinge.
std::shared_ptr<Mesh> Fangs(const char* name) {
  Builder b;
  Options o;
  o.around = 8;
  o.submesh = 2;  // the teeth's material, as on the jaws
  for (float side : {-1.0f, 1.0f}) {
    const SpinePoint pts[] = {{{side * 0.08f, 0.03f, 0.0f}, 0, 0},
                              {{side * 0.08f, 0.0f, 0.0f}, 0.035f, 0.035f},
                              {{side * 0.07f, -0.08f, 0.04f}, 0.022f, 0.022f},
                              {{side * 0.04f, -0.14f, 0.03f}, 0, 0}};
    b.Add(AlongSpine(pts, 2), o);
  }
  return b.Build(name);
}

// --- Registration -------------------------------------------------------------------------------

#define TF_SWIMMER_RECIPES(family, table)                                                               \
  RegisterMeshRecipe("creature/" family "/body", [] { return Body(table, "creature/" family "/body", true); });  \
  RegisterMeshRecipe("creature/" family "/skin", [] { return Body(table, "creature/" family "/skin", false); }); \
  RegisterMeshRecipe("creature/" family "/tail", [] { return Tail(table, "creature/" family "/tail"); });        \
  RegisterMeshRecipe("creature/" family "/tailend", [] { return TailEnd(table, "creature/" family "/tailend"); }); \
  RegisterMeshRecipe("creature/" family "/band", [] { return Band(table, "creature/" family "/band"); })

bool RegisterAll() {
  TF_SWIMMER_RECIPES("shark", kShark);
  TF_SWIMMER_RECIPES("fish", kFish);
  TF_SWIMMER_RECIPES("eel", kEel);
  TF_SWIMMER_RECIPES("whale", kWhale);
  TF_SWIMMER_RECIPES("dolphin", kDolphin);
  RegisterMeshRecipe("creature/fin/pectoral_l", [] { return Pectoral(-1, "creature/fin/pectoral_l"); });
  RegisterMeshRecipe("creature/fin/pectoral_r", [] { return Pectoral(1, "creature/fin/pectoral_r"); });
  RegisterMeshRecipe("creature/fin/dorsal", [] { return Dorsal(0.45f, 0.16f, "creature/fin/dorsal"); });
  RegisterMeshRecipe("creature/fin/dorsal_tall", [] { return Dorsal(0.7f, 0.14f, "creature/fin/dorsal_tall"); });
  RegisterMeshRecipe("creature/fin/ridge", [] { return Ridge("creature/fin/ridge"); });
  RegisterMeshRecipe("creature/fin/forked", [] { return TailFin(true, 0.62f, 0.48f, 0.2f, 0.1f, "creature/fin/forked"); });
  RegisterMeshRecipe("creature/fin/fluke", [] { return TailFin(false, 0.55f, 0.55f, 0.14f, 0.1f, "creature/fin/fluke"); });
  RegisterMeshRecipe("creature/fin/paddle", [] { return TailFin(true, 0.38f, 0.38f, 0.02f, 0.16f, "creature/fin/paddle"); });
  RegisterMeshRecipe("creature/jaw/plain", [] { return Jaw(false, "creature/jaw/plain"); });
  RegisterMeshRecipe("creature/jaw/toothy", [] { return Jaw(true, "creature/jaw/toothy"); });
  RegisterMeshRecipe("creature/eye", [] { return Eye(); });
  RegisterMeshRecipe("creature/crocodile/trunk", [] { return Spine(kCrocTrunk, 2.6f, true, "creature/crocodile/trunk"); });
  RegisterMeshRecipe("creature/crocodile/band", [] { return Wrapped(kCrocBand, "creature/crocodile/band"); });
  RegisterMeshRecipe("creature/crocodile/head", [] { return Spine(kCrocHead, 2.6f, false, "creature/crocodile/head"); });
  RegisterMeshRecipe("creature/crocodile/tail", [] { return Spine(kCrocTail, 2.4f, true, "creature/crocodile/tail"); });
  RegisterMeshRecipe("creature/crocodile/tailend", [] { return Spine(kCrocTailEnd, 2.2f, false, "creature/crocodile/tailend"); });
  RegisterMeshRecipe("creature/crocodile/leg_l", [] { return Limb(kCrocLeg, -1, "creature/crocodile/leg_l"); });
  RegisterMeshRecipe("creature/crocodile/leg_r", [] { return Limb(kCrocLeg, 1, "creature/crocodile/leg_r"); });
  RegisterMeshRecipe("creature/dinosaur/trunk", [] { return Spine(kDinoTrunk, 2.2f, true, "creature/dinosaur/trunk"); });
  RegisterMeshRecipe("creature/dinosaur/band", [] { return Wrapped(kDinoBand, "creature/dinosaur/band"); });
  RegisterMeshRecipe("creature/dinosaur/head", [] { return Spine(kDinoHead, 2.6f, false, "creature/dinosaur/head"); });
  RegisterMeshRecipe("creature/dinosaur/tail", [] { return Spine(kDinoTail, 2.2f, true, "creature/dinosaur/tail"); });
  RegisterMeshRecipe("creature/dinosaur/tailend", [] { return Spine(kDinoTailEnd, 2.2f, false, "creature/dinosaur/tailend"); });
  RegisterMeshRecipe("creature/dinosaur/leg_l", [] { return Limb(kDinoLeg, -1, "creature/dinosaur/leg_l"); });
  RegisterMeshRecipe("creature/dinosaur/leg_r", [] { return Limb(kDinoLeg, 1, "creature/dinosaur/leg_r"); });
  RegisterMeshRecipe("creature/dinosaur/arm_l", [] { return Limb(kDinoArm, -1, "creature/dinosaur/arm_l"); });
  RegisterMeshRecipe("creature/dinosaur/arm_r", [] { return Limb(kDinoArm, 1, "creature/dinosaur/arm_r"); });
  RegisterMeshRecipe("creature/ray/body", [] { return RayBody("creature/ray/body"); });
  RegisterMeshRecipe("creature/ray/wing_l", [] { return RayWing(-1, "creature/ray/wing_l"); });
  RegisterMeshRecipe("creature/ray/wing_r", [] { return RayWing(1, "creature/ray/wing_r"); });
  RegisterMeshRecipe("creature/ray/whip", [] { return Whip("creature/ray/whip"); });
  RegisterMeshRecipe("creature/ray/barb", [] { return Barb("creature/ray/barb"); });
  RegisterMeshRecipe("creature/jelly/bell", [] { return Bell("creature/jelly/bell"); });
  RegisterMeshRecipe("creature/jelly/tentacle", [] { return Tentacle("creature/jelly/tentacle"); });
  RegisterMeshRecipe("creature/crab/shell", [] { return Shell("creature/crab/shell"); });
  RegisterMeshRecipe("creature/crab/claw_l", [] { return Claw(-1, "creature/crab/claw_l"); });
  RegisterMeshRecipe("creature/crab/claw_r", [] { return Claw(1, "creature/crab/claw_r"); });
  RegisterMeshRecipe("creature/crab/leg_l", [] { return JointedLeg(-1, 0.6f, 0.035f, "creature/crab/leg_l"); });
  RegisterMeshRecipe("creature/crab/leg_r", [] { return JointedLeg(1, 0.6f, 0.035f, "creature/crab/leg_r"); });
  RegisterMeshRecipe("creature/spider/body", [] { return SpiderBody("creature/spider/body"); });
  RegisterMeshRecipe("creature/spider/leg_l", [] { return JointedLeg(-1, 1.0f, 0.04f, "creature/spider/leg_l"); });
  RegisterMeshRecipe("creature/spider/leg_r", [] { return JointedLeg(1, 1.0f, 0.04f, "creature/spider/leg_r"); });
  RegisterMeshRecipe("creature/spider/fangs", [] { return Fangs("creature/spider/fangs"); });
  return true;
}

#undef TF_SWIMMER_RECIPES

[[maybe_unused]] const bool kRegistered = RegisterAll();

}  // namespace
}  // namespace tf::game::creature_meshes
