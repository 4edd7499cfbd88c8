#pragma once
// The base of every component: an enabled switch, the lifecycle and event hooks the engine calls,
// routines and timers it owns, and lookups relative to its object.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/core/type_info.h"

namespace tf {

class World;
class Transform;
class Collider;
struct Collision;
class Collider2D;
struct Collision2D;
struct ControllerColliderHit;
struct PointerEvent;

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  static const TypeInfo& StaticType();
  virtual const TypeInfo& Type() const { return StaticType(); }

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  World& world() const;

  /// The enabled switch; turning it off stops per-frame calls but not routines.
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  /// Enabled and on an object active in the hierarchy.
  bool IsActiveAndEnabled() const { return enabled_ && onEnableCalled_; }

  // Lifecycle hooks, in the order of docs/engine.md.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics and pointer events, delivered after the physics step / before the per-frame step.
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter2D(Collider2D&) {}
  virtual void OnTriggerStay2D(Collider2D&) {}
  virtual void OnTriggerExit2D(Collider2D&) {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionStay2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnControllerColliderHit(const ControllerColliderHit&) {}
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerDrag(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}

  /// Starts a routine owned by this component; its first step runs now.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();

  /// Calls `fn` once after `delay` scaled seconds.
  void Invoke(std::function<void()> fn, float delay);
  /// Calls `fn` after `delay`, then every `interval` scaled seconds, until cancelled or destroyed.
  void InvokeRepeating(std::function<void()> fn, float delay, float interval);
  void CancelInvoke();
  bool IsInvoking() const { return timerCount_ > 0; }

  /// Lookups relative to this component's object.
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  std::vector<T*> GetComponents() const;

  /// Calls a named message on this component's object.
  void SendMessage(std::string_view name, const MessageArg& arg = {}) const;

  /// Whether a removal of this component or its object is pending or done.
  bool IsDestroyRequested() const;

 private:
  friend class GameObject;
  friend class World;
  friend class RoutineScheduler;
  friend class TimerList;
  friend LifeToken* detail::TokenOf(const Component*);

  /// Classes this deep below Component (and shallower) know their place in the world's type lists.
  static constexpr int kIndexedTypeDepth = 4;

  GameObject* object_ = nullptr;
  LifeToken* token_ = nullptr;
  uint32_t typeSlots_[kIndexedTypeDepth] = {};  // place in the list of the class at depth i + 1 of its chain
  RoutineState* firstRoutine_ = nullptr;
  uint32_t timerCount_ = 0;
  uint8_t listedIn_ = 0;  // HookBits of the per-frame lists that still hold this component
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not
  bool running_ = false;         // gets per-frame calls: started, enabled, object active
  bool destroyed_ = false;
};

/// Declares a component class: its type information and its base class.
#define TF_COMPONENT(Class, Base)                                           \
 public:                                                                    \
  using Super = Base;                                                       \
  static const ::tf::TypeInfo& StaticType();                                \
  const ::tf::TypeInfo& Type() const override { return StaticType(); }      \
                                                                            \
 private:

}  // namespace tf
