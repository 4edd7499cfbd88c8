/*
 * Ties a component to its life token and passes its requests on to the world, which holds the
 * routines, the timers and the enabling of components. The constructor leaves object_ null, so
 * most calls here need the component to be attached first.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace tf {

namespace detail {
LifeToken* TokenOf(const Component* c) { return c->token_; }
}  // namespace detail

const TypeInfo& Component::StaticType() {
  static const TypeInfo info = [] {
    TypeInfo i;
    i.name = "Component";
    return i;
  }();
  return info;
}

Component::Component() : token_(LifeToken::Make(this)) {}

Component::~Component() {
  // Cleared before the token is released, so whoever still holds the token finds null and not a
  // freed component.
  token_->target = nullptr;
  token_->Release();
}

Transform& Component::transform() const { return object_->transform(); }
World& Component::world() const { return object_->world(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The switch is already stored here, so a prototype's component keeps the setting without the
  // world acting on it.
  if (destroyed_ || !object_ || object_->prototype_) return;
  World& w = world();
  if (on) {
    // Before the component is awoken, or while its object is inactive, only the flag changes.
    if (object_->activeInHierarchy_ && awoken_) w.EnableComponent(*this);
  } else {
    w.DisableComponent(*this);
  }
}

RoutineId Component::StartRoutine(Routine routine) {
  if (destroyed_ || !object_->activeInHierarchy_) {
    // As in the engines the game was designed for: an inactive object cannot run routines.
    log::Warning("routine not started: object '" + object_->Path() + "' is inactive");
    return 0;
  }
  return world().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { world().routines().Stop(id); }
void Component::StopAllRoutines() { world().routines().StopAll(*this); }

void Component::Invoke(std::function<void()> fn, float delay) {
  world().timers().Add(*this, std::move(fn), world().time().time(), delay, 0);
}

void Component::InvokeRepeating(std::function<void()> fn, float delay, float interval) {
  // Invoke passes 0 to mean a single call, so an interval of zero or less is raised to 0.0001 to
  // keep repeating.
  world().timers().Add(*this, std::move(fn), world().time().time(), delay, interval > 0 ? interval : 0.0001f);
}

void Component::CancelInvoke() { world().timers().CancelAll(*this); }

void Component::SendMessage(std::string_view name, const MessageArg& arg) const { object_->SendMessage(name, arg); }

bool Component::IsDestroyRequested() const { return destroyed_ || object_->destroyRequested_; }

}  // namespace tf
