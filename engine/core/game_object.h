#pragma once
// A scene object: name, tag, layer, active switch, transform, children and components.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace tf {

class World;
struct PoolRecord;

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& world() const { return *world_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  /// The object's own switch, and whether it and all its ancestors are on.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  /// Adds a component of type T (Awake and OnEnable run now when the object is active).
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponent(T::StaticType()));
  }
  Component* AddComponent(const TypeInfo& type);
  const std::vector<Component*>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    return static_cast<T*>(GetComponent(T::StaticType()));
  }
  Component* GetComponent(const TypeInfo& type) const;
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (!c->destroyed_ && c->Type().IsA(T::StaticType())) out.push_back(static_cast<T*>(c));
    return out;
  }
  /// First T on this object or a descendant (active ones unless `includeInactive`).
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return static_cast<T*>(GetComponentInChildren(T::StaticType(), includeInactive));
  }
  Component* GetComponentInChildren(const TypeInfo& type, bool includeInactive) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<Component*> all;
    CollectInChildren(T::StaticType(), includeInactive, all);
    std::vector<T*> out;
    for (Component* c : all) out.push_back(static_cast<T*>(c));
    return out;
  }
  void CollectInChildren(const TypeInfo& type, bool includeInactive, std::vector<Component*>& out) const;
  /// First T on this object or an ancestor.
  template <class T>
  T* GetComponentInParent() const {
    return static_cast<T*>(GetComponentInParent(T::StaticType()));
  }
  Component* GetComponentInParent(const TypeInfo& type) const;

  /// Calls `name` on every component of this object that receives it; ignored when none does.
  void SendMessage(std::string_view name, const MessageArg& arg = {});
  /// The same for this object and all its descendants.
  void BroadcastMessage(std::string_view name, const MessageArg& arg = {});

  /// Removal pending (Destroy called) or done.
  bool IsDestroyRequested() const { return destroyRequested_; }
  /// Kept across scene loads (set on the root of its tree).
  bool IsPersistent() const;
  /// A template prototype: never active, never in lookups.
  bool IsPrototype() const { return prototype_; }
  /// Path from the root, "Root/Child/Leaf".
  std::string Path() const;

 private:
  friend class World;
  friend class Transform;
  friend class Component;
  friend LifeToken* detail::TokenOf(const GameObject*);
  GameObject(World& world, std::string name);
  ~GameObject();

  World* world_;
  Transform transform_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::vector<Component*> components_;
  LifeToken* token_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true once the world activates it
  bool destroyRequested_ = false;
  bool destroyed_ = false;
  bool persistent_ = false;
  bool prototype_ = false;
  bool registered_ = false;  // in the world's lookups
  uint32_t tagSlot_ = 0;     // place in the world's list of its tag
  uint32_t nameSlot_ = 0;    // place in the world's list of its name
  // Set on the root of an instance from a pool (World::InstantiatePooled); owned by the object.
  // Every field above is reset on reuse (World::RevivePooled): a new field must be too.
  PoolRecord* pooled_ = nullptr;
};

// Component lookups relative to the component's object.
template <class T>
T* Component::GetComponent() const {
  return object_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return object_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return object_->GetComponents<T>();
}

}  // namespace tf
