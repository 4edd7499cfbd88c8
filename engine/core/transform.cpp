/*
 * Keeps an object's local pose as the source and derives the world matrix and rotation from it on
 * demand. Setters write a local value and call MarkDirty, which flags the whole subtree; readers
 * go through Refresh, which rebuilds only when flagged and pulls in the parent's values first.
 * World-space setters convert into the parent's space and then use the local setters, so both
 * share one path.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace tf {

void Transform::MarkDirty() {
  // Children's world values follow their parent's, so they go stale together.
  dirty_ = true;
  // Counted even when already dirty: skipping a stale subtree would hide a second move from
  // whoever compares versions.
  ++version_;
  for (GameObject* c : children_) c->transform_.MarkDirty();
}

void Transform::MarkReparented() {
  ++lineageVersion_;
  for (GameObject* c : children_) c->transform_.MarkReparented();
}

void Transform::Refresh() const {
  if (!dirty_) return;
  Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1), localScale_);
  if (parent_) {
    world_ = parent_->transform_.localToWorld() * local;
    // Kept apart from the matrix, because scale would spoil a rotation read back from it.
    worldRotation_ = parent_->transform_.rotation() * localRotation_;
  } else {
    world_ = local;
    worldRotation_ = localRotation_;
  }
  dirty_ = false;
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkDirty();
}
void Transform::SetLocalRotation(const Quat& q) {
  // Normalized on each write, so rounding from repeated Rotate calls does not build up.
  localRotation_ = glm::normalize(q);
  MarkDirty();
}
void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

const Mat4& Transform::localToWorld() const {
  Refresh();
  return world_;
}
Mat4 Transform::worldToLocal() const { return glm::inverse(localToWorld()); }

Vec3 Transform::position() const { return Vec3(localToWorld()[3]); }
Quat Transform::rotation() const {
  Refresh();
  return worldRotation_;
}
// Column lengths are never negative, so mirroring is lost: without a parent, a local scale of -2
// reads 2.
Vec3 Transform::lossyScale() const {
  const Mat4& m = localToWorld();
  return {glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
}

void Transform::SetPosition(const Vec3& p) {
  SetLocalPosition(parent_ ? Vec3(parent_->transform_.worldToLocal() * Vec4(p, 1)) : p);
}
void Transform::SetRotation(const Quat& q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->transform_.rotation()) * q : q);
}
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  SetPosition(p);
  SetRotation(q);
}

void Transform::SetForward(const Vec3& dir) {
  // Below a length of about 1e-6 there is no usable direction, and the rotation stays as it was.
  if (glm::dot(dir, dir) > 1e-12f) SetRotation(math::LookRotation(dir, math::kUp));
}

Vec3 Transform::TransformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }

void Transform::Translate(const Vec3& delta, bool worldSpace) {
  SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

void Transform::Rotate(const Vec3& eulerDegrees, bool worldSpace) {
  const Quat r = math::Euler(eulerDegrees);
  if (worldSpace) SetRotation(r * rotation());
  else SetLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  const Quat r = math::AngleAxis(degrees, axis);
  SetPosition(point + r * (position() - point));
  SetRotation(r * rotation());
}

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  const Vec3 dir = target - position();
  if (glm::dot(dir, dir) > 1e-12f) SetRotation(math::LookRotation(dir, up));
}

GameObject* Transform::GetChild(int index) const {
  return index >= 0 && index < ChildCount() ? children_[static_cast<size_t>(index)] : nullptr;
}

// Takes one path part per turn among the direct children: "a/b" finds child a, then b below it.
// The first match is final, so a second child named a is not tried when the first has no b. An
// empty path or a trailing slash gives null.
GameObject* Transform::Find(std::string_view path) const {
  const Transform* at = this;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    GameObject* next = nullptr;
    for (GameObject* c : at->children_)
      if (!c->IsDestroyRequested() && c->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    if (slash == std::string_view::npos) return next;
    at = &next->transform_;
    path.remove_prefix(slash + 1);
  }
  return nullptr;
}

// Starts at this transform, so an object counts as a child of itself.
bool Transform::IsChildOf(const GameObject& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_ ? &t->parent_->transform_ : nullptr)
    if (&t->owner_ == &ancestor) return true;
  return false;
}

}  // namespace tf
