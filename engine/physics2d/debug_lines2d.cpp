// Collider outlines as line segments for the debug renderer.

#include <cmath>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "engine/core/transform.h"
#include "engine/physics2d/collider2d.h"
#include "engine/physics2d/physics2d_world.h"

namespace tf {

namespace {
constexpr int kCircleSegments = 24;

// The sensor test comes first, so a trigger is green whatever its body; only dynamic bodies also
// show whether they are awake.
Color ColorOf(const b2Fixture& f) {
  if (f.IsSensor()) return {0.3f, 1.0f, 0.4f, 1};
  const b2Body& b = *f.GetBody();
  switch (b.GetType()) {
    case b2_staticBody: return {0.6f, 0.6f, 0.6f, 1};
    case b2_kinematicBody: return {0.3f, 0.6f, 1.0f, 1};
    default: return b.IsAwake() ? Color{1.0f, 0.8f, 0.2f, 1} : Color{0.6f, 0.5f, 0.3f, 1};
  }
}
}  // namespace

// Rebuilds the list from scratch out of the Box2D shapes, so the lines show what is simulated
// rather than the collider's fields.
void Physics2DWorld::BuildDebugLines() {
  debugLines_.clear();
  for (const Collider2D* c : colliders_) {
    if (!c->IsSimulated()) continue;
    // Box2D has no depth, so the lines take the z of the collider's transform.
    const float z = c->transform().position().z;
    auto line = [&](const b2Vec2& a, const b2Vec2& b, Color color) {
      debugLines_.push_back({Vec3(a.x, a.y, z), Vec3(b.x, b.y, z), color});
    };
    for (const b2Fixture* f : c->fixtures_) {
      const b2Transform& xf = f->GetBody()->GetTransform();
      const Color color = ColorOf(*f);
      if (f->GetType() == b2Shape::e_circle) {
        const auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
        // Turning does not change a circle, so only its centre goes through the transform.
        const b2Vec2 centre = b2Mul(xf, circle->m_p);
        b2Vec2 prev = centre + b2Vec2(circle->m_radius, 0);
        // `prev` starts at angle 0 and step 24 lands on a full turn, which closes the ring.
        for (int i = 1; i <= kCircleSegments; ++i) {
          const float a = 2 * math::kPi * static_cast<float>(i) / kCircleSegments;
          const b2Vec2 next = centre + circle->m_radius * b2Vec2(std::cos(a), std::sin(a));
          line(prev, next, color);
          prev = next;
        }
        line(centre, centre + circle->m_radius * xf.q.GetXAxis(), color);  // shows the turn
      } else if (f->GetType() == b2Shape::e_polygon) {
        const auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
        // The modulo joins the last corner to the first: with 4 corners, i = 3 links 3 to 0.
        for (int i = 0; i < poly->m_count; ++i)
          line(b2Mul(xf, poly->m_vertices[i]), b2Mul(xf, poly->m_vertices[(i + 1) % poly->m_count]), color);
      }
    }
  }
}

}  // namespace tf
