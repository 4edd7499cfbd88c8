/*
 * Keeps a camera behind and above a target, turns the target's body by the look input and works
 * out an aim rotation. Input gathers in two angles: x_ sets the body's yaw and the aim's yaw, y_
 * only the aim's pitch. The camera itself follows the target's facing at a fixed pitch, so input
 * does not turn it directly. Start or SnapBehindTarget should take the angles from the target
 * before LateUpdate first uses them.
 */
#include "game/combat/arpg_camera.h"

#include <cmath>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "packages/touchcontrols/touch_input.h"

namespace tf::game {

TF_REGISTER_COMPONENT(ARPGcameraC);

namespace {
// The look input turns by fixed steps per frame, not per second.
constexpr float kMouseXStep = 0.04f;
// Negative, so a positive Mouse Y lowers y_.
constexpr float kMouseYStep = -0.02f;
constexpr float kTurnStep = 0.1f;
}  // namespace

void ARPGcameraC::Describe(ClassBuilder<ARPGcameraC>& b) {
  b.Field("target", &ARPGcameraC::target)
      .Field("targetBody", &ARPGcameraC::targetBody)
      .Field("targetHeight", &ARPGcameraC::targetHeight)
      .Field("distance", &ARPGcameraC::distance)
      .Field("maxDistance", &ARPGcameraC::maxDistance)
      .Field("minDistance", &ARPGcameraC::minDistance)
      .Field("xSpeed", &ARPGcameraC::xSpeed)
      .Field("ySpeed", &ARPGcameraC::ySpeed)
      .Field("yMinLimit", &ARPGcameraC::yMinLimit)
      .Field("yMaxLimit", &ARPGcameraC::yMaxLimit)
      .Field("zoomRate", &ARPGcameraC::zoomRate)
      .Field("rotationDampening", &ARPGcameraC::rotationDampening)
      .Field("TurnSpeed", &ARPGcameraC::TurnSpeed)
      .Field("heightDamping", &ARPGcameraC::heightDamping)
      .Field("lookAngle", &ARPGcameraC::lookAngle)
      .Field("lift", &ARPGcameraC::lift)
      .Field("aimAngle", &ARPGcameraC::aimAngle)
      .Field("lockOn", &ARPGcameraC::lockOn);
}

// Takes off at most one full turn, which suffices for an angle clamped every frame: with limits
// -20 and 60, 365 becomes 5, but 730 becomes 370 and ends at 60.
float ARPGcameraC::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  if (angle < min) return min;
  if (angle > max) return max;
  return angle;
}

void ARPGcameraC::Start() {
  if (!target) target = world().FindWithTag("Player");
  GameObject* t = target.Get();
  if (!t) return;  // idle until someone hands over a target
  const Vec3 angles = t->transform().eulerAngles();
  // Starting from the target's own yaw keeps the first steering input from swinging the body to an
  // unrelated direction.
  x_ = angles.y;
  y_ = angles.x;
  if (Rigidbody* body = GetComponent<Rigidbody>()) body->freezeRotation = true;
}

// Takes the heading straight from the target, without the gradual turn of LateUpdate. Walls are
// not tested here; the next full LateUpdate does that.
void ARPGcameraC::SnapBehindTarget() {
  if (!target) target = world().FindWithTag("Player");
  GameObject* t = target.Get();
  if (!t) return;
  const Vec3 angles = t->transform().eulerAngles();
  x_ = angles.y;
  y_ = angles.x;
  const Quat rotation = math::Euler(lookAngle, x_, 0);
  transform().SetRotation(rotation);
  transform().SetPosition(PlacementFor(t->transform().position() + Vec3(0, targetHeight, 0), rotation));
}

// Lift runs along the camera's own up, not the world's. Unrotated, with forward along +z, a centre
// of (0, 1, 0), distance 5 and lift 0.5 give (0, 1.5, -5).
Vec3 ARPGcameraC::PlacementFor(const Vec3& centre, const Quat& rotation) const {
  return centre - rotation * math::kForward * distance + rotation * math::kUp * lift;
}

void ARPGcameraC::LateUpdate() {
  GameObject* t = target.Get();
  if (!t) return;
  if (!targetBody) targetBody = t;
  World& w = world();
  // The look steps are per frame and not scaled by time, so without this the body would go on
  // turning while the game is paused.
  if (w.time().timeScale() == 0) return;

  using touch::TouchInput;
  const float mouseX = TouchInput::GetAxis(w, "Mouse X");
  const float mouseY = TouchInput::GetAxis(w, "Mouse Y");
  const float horizontal = TouchInput::GetAxis(w, "Horizontal");
  const float vertical = TouchInput::GetAxis(w, "Vertical");
  const float dt = w.time().deltaTime();

  x_ += mouseX * xSpeed * kMouseXStep;
  x_ += horizontal * TurnSpeed * kTurnStep;
  y_ += mouseY * ySpeed * kMouseYStep;

  // Proportional to the current distance, so zooming is finer close up: scroll 0.1, a frame of
  // 0.02 s and rate 40 take 0.4 off a distance of 5, but 0.8 off 10.
  distance -= TouchInput::GetAxis(w, "Mouse ScrollWheel") * dt * zoomRate * std::fabs(distance);
  distance = glm::clamp(distance, minDistance, maxDistance);

  // Only the pitch is limited; x_ may grow freely, as a yaw of 370 is the same as 10.
  y_ = ClampAngle(y_, yMinLimit, yMaxLimit);

  Transform& cam = transform();
  // LerpAngle takes the short way round: from 350 to 10 with a factor of 0.06 it gives 351.2. The
  // facing is read before the body is turned below, so that turn shows in the camera a frame
  // later.
  const float heading = math::LerpAngle(cam.eulerAngles().y, t->transform().eulerAngles().y, rotationDampening * dt);
  const Quat rotation = math::Euler(lookAngle, heading, 0);
  cam.SetRotation(rotation);

  aim = math::Euler(y_ - aimAngle, x_, 0);

  // Without any of these inputs the body's rotation is left to other code, while aim is still
  // updated.
  const bool steering = mouseX != 0 || horizontal != 0 || vertical != 0 || lockOn ||
                        TouchInput::GetKey(w, Key::I) || TouchInput::GetKey(w, Key::U);
  if (steering) {
    if (GameObject* body = targetBody.Get()) {
      Transform& bt = body->transform();
      // The body keeps its own pitch and takes its yaw from x_; its roll is set to 0.
      xRotation_ = bt.eulerAngles().x;
      bt.SetRotation(math::Euler(xRotation_, x_, 0));
    }
  }

  const Vec3 centre = t->transform().position() + Vec3(0, targetHeight, 0);
  Vec3 position = PlacementFor(centre, rotation);
  // Trigger volumes (pick-ups, checkpoints, hit objects) are not in the camera's way.
  hit = physics::Linecast(w, centre, position, layers::kAll, QueryTriggers::Ignore);
  // A hit on anything not tagged Wall leaves the camera where it was placed, even with that object
  // in between.
  if (hit && hit->gameObject && hit->gameObject->CompareTag("Wall")) {
    // Pulled in along the same line, towards the orbit centre.
    const float pulled = math::Distance(centre, hit->point) - kWallGap;
    // Only this frame's position is shortened, not distance, so the camera moves back out as soon
    // as the line is clear.
    position = centre + math::Normalized(position - centre) * pulled;
  }
  cam.SetPosition(position);
}

}  // namespace tf::game
