#pragma once
// Bases that give a component class one instance per world: SceneSingleton<T> finds or makes it,
// PersistentSingleton<T> also keeps the first instance across scene loads and a later copy removes
// its own object. Each instantiation keeps its instance in per-world state.
//
// Use: class Jukebox : public PersistentSingleton<Jukebox> { TF_COMPONENT(Jukebox, PersistentSingleton<Jukebox>) ... };

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/world.h"

namespace tf::game {

namespace singleton_detail {
/// The name of the object made for an instance nobody placed.
inline std::string MadeObjectName(const TypeInfo& type) { return "(singleton) " + type.name; }

/// The stored instance, else any active T in the world, else a new object carrying a new T.
template <class T, class Slot>
T* FindOrMake(World& world) {
  Slot& slot = world.State<Slot>();
  if (slot.instance) return slot.instance.Get();
  if (T* found = world.FindObjectOfType<T>()) {
    slot.instance = found;
    return found;
  }
  GameObject* holder = world.CreateObject(MadeObjectName(T::StaticType()));
  T* made = holder->AddComponent<T>();
  if (!slot.instance) slot.instance = made;  // a persistent T stores itself when it wakes
  return slot.instance.Get();
}
}  // namespace singleton_detail

/// One scene-wide instance of T, found or made on first use.
template <class T>
class SceneSingleton : public Component {
 public:
  /// The instance of T in `world` (made on an object of its own when there is none).
  static T* Instance(World& world) { return singleton_detail::FindOrMake<T, Slot>(world); }

 private:
  struct Slot {
    Ref<T> instance;
  };
};

/// One instance of T that outlives scene loads; a later copy removes its own object when it wakes.
template <class T>
class PersistentSingleton : public Component {
 public:
  static T* Instance(World& world) { return singleton_detail::FindOrMake<T, Slot>(world); }

  /// Keeps the object across loads, then keeps the first instance and removes any later one.
  /// Overrides must call this first.
  void Awake() override {
    world().DontDestroyOnLoad(&gameObject());
    Slot& slot = world().template State<Slot>();
    if (slot.instance && slot.instance.Get() != this) {
      world().Destroy(&gameObject());
      return;
    }
    slot.instance = static_cast<T*>(this);
  }

 private:
  struct Slot {
    Ref<T> instance;
  };
};

}  // namespace tf::game
