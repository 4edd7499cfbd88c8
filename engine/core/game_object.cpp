/*
 * Carries out changes to an object's name, tag, active switch, components and parent, and tells
 * the world about them so its indexes and active states follow. Lookups and messages walk the
 * component and child lists, passing over components marked destroyed. Message receivers can alter
 * the tree during a walk, so state is checked again between calls.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace tf {

namespace detail {
LifeToken* TokenOf(const GameObject* o) { return o->token_; }
}  // namespace detail

GameObject::GameObject(World& world, std::string name)
    : world_(&world), transform_(*this), name_(std::move(name)), token_(LifeToken::Make(this)) {}

GameObject::~GameObject() {
  delete pooled_;
  token_->target = nullptr;
  token_->Release();
}

void GameObject::SetName(std::string name) {
  // The object leaves the index while name_ still holds the old name and enters it again under the
  // new one; changing name_ first would leave the old entry behind. SetTag follows the same order.
  if (registered_) world_->IndexName(*this, false);
  name_ = std::move(name);
  if (registered_) world_->IndexName(*this, true);
}

void GameObject::SetTag(std::string tag) {
  if (registered_) world_->IndexTag(*this, false);
  tag_ = std::move(tag);
  if (registered_) world_->IndexTag(*this, true);
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  if (destroyed_ || prototype_ || !registered_) return;
  GameObject* p = transform_.parent_;
  // A root has no parent to hold it back, so it counts as having an active one.
  const bool parentActive = p ? p->activeInHierarchy_ : true;
  world_->PropagateActive(*this, parentActive);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (destroyed_) return nullptr;
  if (!type.create) {
    log::Error("cannot add component '" + type.name + "' to '" + Path() + "': the class is abstract");
    return nullptr;
  }
  Component* c = world_->NewComponent(*this, type);
  if (activeInHierarchy_) {
    world_->WakeComponent(*c);
    // Both flags are read after waking, because the component's own code may have disabled or
    // destroyed it by then. On an inactive object neither step runs.
    if (!c->destroyed_ && c->enabled_) world_->EnableComponent(*c);
  }
  return c;
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  for (Component* c : components_)
    if (!c->destroyed_ && c->Type().IsA(type)) return c;
  return nullptr;
}

Component* GameObject::GetComponentInChildren(const TypeInfo& type, bool includeInactive) const {
  // An inactive object ends the search of its whole branch, but prototypes are searched even when
  // not active.
  if (!includeInactive && !activeInHierarchy_ && !prototype_) return nullptr;
  if (Component* c = GetComponent(type)) return c;
  for (GameObject* child : transform_.children_)
    if (Component* c = child->GetComponentInChildren(type, includeInactive)) return c;
  return nullptr;
}

void GameObject::CollectInChildren(const TypeInfo& type, bool includeInactive, std::vector<Component*>& out) const {
  if (!includeInactive && !activeInHierarchy_ && !prototype_) return;
  for (Component* c : components_)
    if (!c->destroyed_ && c->Type().IsA(type)) out.push_back(c);
  for (GameObject* child : transform_.children_) child->CollectInChildren(type, includeInactive, out);
}

Component* GameObject::GetComponentInParent(const TypeInfo& type) const {
  // The search starts at this object itself and does not skip inactive ancestors.
  for (const GameObject* o = this; o; o = o->transform_.parent_)
    if (Component* c = o->GetComponent(type)) return c;
  return nullptr;
}

void GameObject::SendMessage(std::string_view name, const MessageArg& arg) {
  if (destroyed_ || !activeInHierarchy_) return;
  const uint32_t hash = HashName(name);
  // Index loop: a receiver may add components while we walk them.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->destroyed_) continue;
    const MessageDesc* m = c->Type().FindMessage(hash, name);
    if (!m) continue;
    // A false result means the argument was of the wrong kind; it is logged and the remaining
    // components still get the message.
    if (!m->invoke(*c, arg, m->fn.get()))
      log::Error("message '" + std::string(name) + "' to " + c->Type().name + " on '" + Path() + "' expects " +
                 MessageArgKindName(m->argKind) + ", got " + MessageArgKindName(arg.index()));
    // The receiver may have destroyed this object, in which case its other components hear
    // nothing.
    if (destroyed_) return;
  }
}

void GameObject::BroadcastMessage(std::string_view name, const MessageArg& arg) {
  if (destroyed_ || !activeInHierarchy_) return;
  ObjectRef self(this);
  SendMessage(name, arg);
  // A receiver may re-parent or remove children; walk a snapshot of handles.
  std::vector<ObjectRef> kids(transform_.children_.begin(), transform_.children_.end());
  // A handle whose object is gone tests false and is skipped. The snapshot is taken after this
  // object's own receivers ran, so children they added are included.
  for (ObjectRef& k : kids)
    if (k) k->BroadcastMessage(name, arg);
}

bool GameObject::IsPersistent() const {
  const GameObject* root = this;
  while (root->transform_.parent_) root = root->transform_.parent_;
  // Only the flag on the root counts; one set on a descendant has no effect here.
  return root->persistent_;
}

std::string GameObject::Path() const {
  if (!transform_.parent_) return name_;
  return transform_.parent_->Path() + "/" + name_;
}

void Transform::SetParent(GameObject* parent, bool worldPositionStays) {
  GameObject& self = owner_;
  if (parent == parent_) return;
  // Such a link would close a loop, and walks up the parents, as in Path(), would never end.
  if (parent && parent->transform_.IsChildOf(self)) {
    log::Error("cannot parent '" + self.Path() + "' under its own descendant '" + parent->Path() + "'");
    return;
  }
  if (parent && parent->world_ != self.world_) {
    log::Error("cannot parent '" + self.Path() + "' under an object of another world");
    return;
  }
  // World values are read while the old parent is still in place, since they can no longer be
  // worked out after the switch.
  const Vec3 pos = position();
  const Quat rot = rotation();
  const Vec3 scale = lossyScale();
  World& w = *self.world_;
  // The list holding the object now: its parent's children or, for a root, the world's prototypes
  // or roots.
  auto& oldList = parent_ ? parent_->transform_.children_ : (self.prototype_ ? w.prototypes_ : w.roots_);
  std::erase(oldList, &self);
  parent_ = parent;
  MarkReparented();
  if (parent) parent->transform_.children_.push_back(&self);
  else if (!self.prototype_) w.roots_.push_back(&self);
  if (worldPositionStays) {
    SetPosition(pos);
    SetRotation(rot);
    const Vec3 ps = parent ? parent->transform_.lossyScale() : Vec3(1);
    // Local scale is world scale divided by the parent's: 6 under a parent of 2 gives 3. The floor
    // of 1e-6 prevents division by a zero scale.
    SetLocalScale(scale / glm::max(ps, Vec3(1e-6f)));
  } else {
    MarkDirty();
  }
  // Done last, so components woken or disabled by the move see the new parent and the final
  // transform.
  if (self.registered_ && !self.destroyed_) w.PropagateActive(self, parent ? parent->activeInHierarchy_ : true);
}

}  // namespace tf
