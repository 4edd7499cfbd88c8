#pragma once
// The world: every live object, the lookups over them, the frame loop and its lifecycle order
// (docs/engine.md), routines and timers, the clock, the random source, engine systems, and the
// registry of per-world state that stands in for class-wide references.

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/system.h"
#include "engine/core/time.h"
#include "engine/core/timer_list.h"

namespace tf {

/// Progress of an asynchronous scene load.
struct SceneLoadOperation {
  bool isDone = false;
  float progress = 0;
};

/// Loads scene files into a world; implemented by engine/scene.
class SceneSource {
 public:
  virtual ~SceneSource() = default;
  /// Creates the scene's objects in `world` and activates them; false when it cannot.
  virtual bool LoadInto(World& world, std::string_view name) = 0;
  /// The scene's build index, or -1.
  virtual int IndexOf(std::string_view name) const = 0;
  /// The name at a build index, or "".
  virtual std::string NameAt(int index) const = 0;
  /// The prototype of a template, loading it on first use; null when missing.
  virtual GameObject* Template(World& world, std::string_view name) = 0;
};

class World {
 public:
  explicit World(uint64_t seed = 1);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // --- Creation and removal -------------------------------------------------------------------

  /// Creates an active object now (Awake/OnEnable of components added later run as they are added).
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  /// Deep copy of `original` (a live object or a template prototype); references inside the
  /// copied tree point into the copy. Awake and OnEnable run before this returns.
  GameObject* Instantiate(const GameObject& original, GameObject* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);
  /// Instance of a template by name or reference; null (logged) when the template is missing.
  GameObject* Instantiate(const TemplateRef& templ, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);
  GameObject* Instantiate(std::string_view templateName, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);
  /// An instance of a template prototype from the world's pool of its instances: a spare left by
  /// an earlier instance's removal, made again into exactly what Instantiate makes (components
  /// built afresh and their fields copied from the prototype, name, tag, layer, pose and parent
  /// as a copy gets them, new handles; Awake and OnEnable run before this returns, Start later),
  /// or a new copy when there is no spare. Removing the instance (Destroy) runs the usual hooks,
  /// handles read empty, and the tree goes back to the pool instead of being freed; a tree whose
  /// make-up changed meanwhile (a component or child added or removed) is freed instead.
  GameObject* InstantiatePooled(const GameObject& prototype, const Vec3& position, const Quat& rotation,
                                GameObject* parent = nullptr);
  GameObject* InstantiatePooled(const TemplateRef& templ, const Vec3& position, const Quat& rotation,
                                GameObject* parent = nullptr);
  /// Spares waiting in the pool of `prototype` (0 when it has none).
  size_t PooledSpareCount(const GameObject& prototype) const;

  /// Removes the object and its subtree at the end of the frame, or after `delay` scaled seconds.
  void Destroy(GameObject* object, float delay = 0);
  void Destroy(Component* component);
  /// Removes now: hooks run and handles read empty at once; memory goes at the end of the frame.
  void DestroyImmediate(GameObject* object);
  void DestroyImmediate(Component* component);
  /// Keeps the object's root across scene loads.
  void DontDestroyOnLoad(GameObject* object);

  // --- Lookups (indexed; none scans every object) -------------------------------------------

  /// The first active object with `tag`, or null.
  GameObject* FindWithTag(std::string_view tag) const;
  /// Every active object with `tag`, in creation order.
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  /// Every object with `tag`, active or not (no copy).
  const std::vector<GameObject*>& AllWithTag(std::string_view tag) const;
  /// The first active object named `name`, or the object at path "Root/Child".
  GameObject* Find(std::string_view nameOrPath) const;
  /// The first component of type T (or derived) on an active object.
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    return static_cast<T*>(FindObjectOfType(T::StaticType(), includeInactive));
  }
  Component* FindObjectOfType(const TypeInfo& type, bool includeInactive) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : AllOfType(T::StaticType()))
      if (includeInactive || c->gameObject().activeInHierarchy()) out.push_back(static_cast<T*>(c));
    return out;
  }
  /// Every live component of `type` or a derived type, active or not (no copy).
  const std::vector<Component*>& AllOfType(const TypeInfo& type) const;
  /// Root objects in creation order.
  const std::vector<GameObject*>& Roots() const { return roots_; }
  size_t ObjectCount() const { return objectCount_; }

  // --- Frame ---------------------------------------------------------------------------------

  /// Runs one frame of `unscaledDt` seconds in the order of docs/engine.md.
  void Step(float unscaledDt);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }

  RoutineScheduler& routines() { return routines_; }
  TimerList& timers() { return timers_; }

  // --- Scenes ----------------------------------------------------------------------------------

  void SetSceneSource(SceneSource* source) { sceneSource_ = source; }
  SceneSource* sceneSource() const { return sceneSource_; }
  /// Requests a single-mode load at the end of this frame; the last request of a frame wins.
  void LoadScene(std::string_view name);
  void LoadScene(int buildIndex);
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);
  /// Loads at once (start-up and tests); false when the scene cannot be loaded.
  bool LoadSceneNow(std::string_view name);
  const std::string& activeSceneName() const { return activeScene_; }
  /// Scene loads performed so far (each one that replaced the scene); components that outlive a
  /// load compare it to notice one.
  uint32_t sceneLoadCount() const { return sceneLoadCount_; }
  int activeSceneIndex() const;
  /// Whether a load is requested for the end of this frame.
  bool HasPendingSceneLoad() const { return !pendingScene_.empty(); }
  /// True while the world or the outgoing scene is being torn down (systems may skip exit events).
  bool IsUnloading() const { return tearingDown_ || unloadingScene_; }

  // --- Systems and per-world state -----------------------------------------------------------

  /// Adds an engine system owned by the world.
  template <class T, class... Args>
  T& AddSystem(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    AddSystem(std::type_index(typeid(T)), std::move(owned));
    return ref;
  }
  template <class T>
  T* GetSystem() const {
    auto it = systemsByType_.find(std::type_index(typeid(T)));
    return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
  }

  /// Per-world state of type T, made on first use and dropped with the world (class-wide
  /// references such as a singleton's instance live here, so worlds never share them).
  template <class T>
  T& State() {
    auto& slot = states_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_unique<StateBox<T>>();
    return static_cast<StateBox<T>*>(slot.get())->value;
  }

  /// Services the app provides (settings store, data folder...), not owned.
  template <class T>
  void SetService(T* service) {
    services_[std::type_index(typeid(T))] = service;
  }
  template <class T>
  T* Service() const {
    auto it = services_.find(std::type_index(typeid(T)));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // --- Used by the scene loader and the object model -------------------------------------

  /// Creates an object that stays dormant (no hooks) until Activate is called on its root.
  GameObject* CreateDormant(std::string name, GameObject* parent);
  /// Runs Awake/OnEnable over a dormant tree in hierarchy order; Start follows before the next
  /// per-frame step.
  void Activate(GameObject* root);
  /// Creates a prototype object (templates): never active, never in lookups.
  GameObject* CreatePrototype(std::string name, GameObject* parent);
  /// Deep copy that stays dormant until Activate (scene files place template instances so).
  GameObject* InstantiateDormant(const GameObject& original, GameObject* parent) {
    return CopyTree(original, parent, false);
  }
  /// Deep copy of a prototype tree as another prototype (a template that nests a template).
  GameObject* ClonePrototype(const GameObject& original, GameObject* parent);
  /// Adds a component without running any hook (the loader fills fields before activation).
  Component* NewComponentForLoader(GameObject& object, const TypeInfo& type) { return NewComponent(object, type); }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  struct StateBase {
    virtual ~StateBase() = default;
  };
  template <class T>
  struct StateBox : StateBase {
    T value{};
  };
  struct DelayedDestroy {
    ObjectRef object;
    double at;
  };
  // The instances of one prototype made for its pool, and the spares among them.
  struct Pool {
    std::vector<const GameObject*> protoObjects;     // the prototype's tree in pre-order
    std::vector<const Component*> protoComponents;  // their components, in the same order
    std::vector<PoolRecord*> spares;
  };
  // Objects of one tag or name in creation order. A removal leaves a hole (null), so it costs the
  // same however long the list; holes are squeezed out, in order, once they are half the list or
  // when the whole list is handed out.
  struct ObjectList {
    std::vector<GameObject*> items;
    size_t holes = 0;
  };
  // Components of one class (and its subclasses) in creation order, with holes like ObjectList.
  struct ComponentList {
    std::vector<Component*> items;
    size_t holes = 0;
  };
  struct PerFrameList {
    std::vector<Component*> items;
    bool dirty = false;
  };

  void AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system);
  void InsertSystem(EngineSystem* system);
  GameObject* NewObject(std::string name, GameObject* parent, bool prototype);
  Component* NewComponent(GameObject& object, const TypeInfo& type);
  void RegisterComponent(Component& c);
  void UnregisterComponent(Component& c);
  static void SqueezeComponents(ComponentList& list, int level);
  void IndexTag(GameObject& o, bool add);
  void IndexName(GameObject& o, bool add);
  static void AddToList(ObjectList& list, GameObject& o, uint32_t GameObject::*slot);
  static void RemoveFromList(ObjectList& list, GameObject& o, uint32_t GameObject::*slot);
  static void SqueezeList(ObjectList& list, uint32_t GameObject::*slot);

  // Lifecycle steps.
  void WakeComponent(Component& c);
  void EnableComponent(Component& c);
  void DisableComponent(Component& c);
  void QueueStart(Component& c);
  void RunPendingStarts();
  // The cap on fixed steps was reached: drops the whole steps still owed, warns once per run of drops.
  void DropFixedBacklog();
  void StartRunning(Component& c);
  void StopRunning(Component& c);
  void PropagateActive(GameObject& o, bool parentActive);
  void TearDown(GameObject& o);
  void TearDownComponent(Component& c, bool objectGoing);
  void CompactLists();
  void FreeGraveyard();
  void ProcessRemovals();
  void PerformSceneLoad();
  template <class Fn>
  void Dispatch(PerFrameList& list, Fn&& call);
  PerFrameList& ListFor(uint32_t hook);
  GameObject* CopyTree(const GameObject& original, GameObject* parent, bool prototype);
  Pool& PoolOf(const GameObject& prototype);
  void RevivePooled(PoolRecord& record, const Vec3& position, const Quat& rotation, GameObject* parent);
  /// Keeps a removed pooled tree as a spare; false when its make-up changed (then it is freed).
  bool ReturnToPool(GameObject& root);
  static void DeleteTree(GameObject* root);
  GameObject* CloneTree(const GameObject& src, GameObject* parent, bool prototype,
                        std::unordered_map<const GameObject*, GameObject*>& objects,
                        std::unordered_map<const Component*, Component*>& components);

  Time time_;
  Random random_;
  RoutineScheduler routines_;
  TimerList timers_;

  std::vector<GameObject*> roots_;
  std::vector<GameObject*> prototypes_;
  size_t objectCount_ = 0;
  mutable std::unordered_map<std::string, ObjectList> byTag_;
  mutable std::unordered_map<std::string, ObjectList> byName_;
  mutable std::vector<ComponentList> byType_;  // indexed by TypeIndexOf

  PerFrameList updateList_, fixedList_, lateList_, guiList_;
  std::vector<Component*> pendingStarts_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<GameObject*> objectGraveyard_;
  std::vector<Component*> componentGraveyard_;
  std::unordered_map<const GameObject*, std::unique_ptr<Pool>> pools_;  // by prototype
  // Scratch lists of the removal path, kept so a frame that removes objects allocates nothing.
  std::vector<GameObject*> walkStack_;
  std::vector<GameObject*> tearDownOrder_;  // nested teardowns (from hooks) append after their caller's
  std::vector<GameObject*> dueRemovals_;

  SceneSource* sceneSource_ = nullptr;
  std::string activeScene_;
  std::string pendingScene_;
  std::vector<std::shared_ptr<SceneLoadOperation>> pendingOps_;
  uint32_t sceneLoadCount_ = 0;

  std::vector<EngineSystem*> systems_;  // sorted by Order()
  std::vector<EngineSystem*> pendingSystems_;
  bool stepping_ = false;
  std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
  std::unordered_map<std::type_index, EngineSystem*> systemsByType_;
  std::unordered_map<std::type_index, std::unique_ptr<StateBase>> states_;
  std::unordered_map<std::type_index, void*> services_;
  bool tearingDown_ = false;
  bool unloadingScene_ = false;
};

/// Where a pooled instance came from and what it was made of (World::InstantiatePooled).
struct PoolRecord {
  const GameObject* prototype = nullptr;
  GameObject* root = nullptr;
  std::vector<GameObject*> objects;     // pre-order, matching the pool's protoObjects
  std::vector<Component*> components;  // matching protoComponents
  bool spare = false;
};

/// Dense index of a component class for the world's type lookups.
int TypeIndexOf(const TypeInfo& type);

}  // namespace tf
