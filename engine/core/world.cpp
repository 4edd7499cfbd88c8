/*
 * Owns the game objects and components and drives them through each frame. Copied trees are built
 * dormant, then Activate calls Awake and OnEnable and queues Start; started components enter
 * per-frame lists that Step dispatches between the engine systems' hooks. Removing an object has
 * three stages: a request stops its per-frame calls, TearDown runs the closing hooks and empties
 * the handles, and FreeGraveyard releases the memory or returns pooled trees. The gap before the
 * last stage keeps pointers in lists and queues readable until then. Tag, name and type lookups
 * are lists with holes, so removal is cheap and keeps their order.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/assert.h"
#include "engine/core/log.h"

namespace tf {

namespace {
// Shared by the worlds of the process, so a class may have an index beyond the byType_ of a world
// that never registered it; lookups check for that.
int gNextTypeIndex = 0;
const std::vector<Component*> kNoComponents;
const std::vector<GameObject*> kNoObjects;

// Redirects references inside the copied tree to their copies; a pointer not in the maps comes
// back unchanged. It only borrows the maps, which must outlive it.
class TreeCopyContext final : public CopyContext {
 public:
  TreeCopyContext(const std::unordered_map<const GameObject*, GameObject*>& objects,
                  const std::unordered_map<const Component*, Component*>& components)
      : objects_(objects), components_(components) {}
  GameObject* MapObject(GameObject* o) const override {
    auto it = objects_.find(o);
    return it == objects_.end() ? o : it->second;
  }
  Component* MapComponent(Component* c) const override {
    auto it = components_.find(c);
    return it == components_.end() ? c : it->second;
  }

 private:
  const std::unordered_map<const GameObject*, GameObject*>& objects_;
  const std::unordered_map<const Component*, Component*>& components_;
};
}  // namespace

int TypeIndexOf(const TypeInfo& type) {
  if (type.denseIndex < 0) type.denseIndex = gNextTypeIndex++;
  return type.denseIndex;
}

World::World(uint64_t seed) : random_(seed), routines_(*this) {}

World::~World() {
  // From here on FreeGraveyard deletes pooled trees instead of returning them to their pools.
  tearingDown_ = true;
  // Hooks may still create objects while the world goes; a few passes catch those.
  for (int pass = 0; pass < 4 && (!roots_.empty() || !prototypes_.empty()); ++pass) {
    // A copy, because TearDown erases each root from the list it stands in.
    std::vector<GameObject*> all = roots_;
    all.insert(all.end(), prototypes_.begin(), prototypes_.end());
    for (GameObject* o : all)
      if (!o->destroyed_) TearDown(*o);
    FreeGraveyard();
  }
  FreeGraveyard();
  // Spares are in neither of the lists above, so they are freed here.
  for (auto& [prototype, pool] : pools_)
    for (PoolRecord* spare : pool->spares) DeleteTree(spare->root);
}

// --- Creation -------------------------------------------------------------------------------

GameObject* World::NewObject(std::string name, GameObject* parent, bool prototype) {
  auto* o = new GameObject(*this, std::move(name));
  o->prototype_ = prototype;
  if (parent) {
    o->transform_.parent_ = parent;
    parent->transform_.children_.push_back(o);
  } else {
    (prototype ? prototypes_ : roots_).push_back(o);
  }
  // Prototypes stay out of the tag, name and type lists and out of the object count, so those
  // searches do not return them.
  if (!prototype) {
    o->registered_ = true;
    IndexTag(*o, true);
    IndexName(*o, true);
    ++objectCount_;
  }
  return o;
}

// A fresh object has no components to wake, so its active state is set directly instead of through
// PropagateActive.
GameObject* World::CreateObject(std::string name, GameObject* parent) {
  GameObject* o = NewObject(std::move(name), parent, false);
  o->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  return o;
}

GameObject* World::CreateDormant(std::string name, GameObject* parent) {
  return NewObject(std::move(name), parent, false);
}

GameObject* World::CreatePrototype(std::string name, GameObject* parent) {
  return NewObject(std::move(name), parent, true);
}

Component* World::NewComponent(GameObject& object, const TypeInfo& type) {
  Component* c = type.create();
  c->object_ = &object;
  object.components_.push_back(c);
  if (!object.prototype_) RegisterComponent(*c);
  return c;
}

void World::Activate(GameObject* root) {
  GameObject* p = root->transform_.parent_;
  PropagateActive(*root, p ? p->activeInHierarchy_ : true);
}

// Copies structure, switches and local poses, parents before children, and records each source and
// copy pair in the maps; CopyTree fills in the fields afterwards. ListTree has to visit in the
// same order, since pools pair objects and components by position.
GameObject* World::CloneTree(const GameObject& src, GameObject* parent, bool prototype,
                             std::unordered_map<const GameObject*, GameObject*>& objects,
                             std::unordered_map<const Component*, Component*>& components) {
  GameObject* o = NewObject(src.name_, parent, prototype);
  objects[&src] = o;
  // The tag selects the list, so the object must leave the old list before tag_ changes.
  if (o->registered_) IndexTag(*o, false);  // NewObject indexed the default tag
  o->tag_ = src.tag_;
  if (o->registered_) IndexTag(*o, true);
  o->layer_ = src.layer_;
  o->activeSelf_ = src.activeSelf_;
  o->transform_.localPosition_ = src.transform_.localPosition_;
  o->transform_.localRotation_ = src.transform_.localRotation_;
  o->transform_.localScale_ = src.transform_.localScale_;
  for (Component* sc : src.components_) {
    if (sc->destroyed_ || !sc->Type().create) continue;
    Component* c = NewComponent(*o, sc->Type());
    c->enabled_ = sc->enabled_;
    components[sc] = c;
  }
  for (GameObject* child : src.transform_.children_)
    if (!child->destroyed_) CloneTree(*child, o, prototype, objects, components);
  return o;
}

GameObject* World::Instantiate(const GameObject& original, GameObject* parent) {
  GameObject* copy = CopyTree(original, parent, false);
  if (copy) Activate(copy);
  return copy;
}

GameObject* World::ClonePrototype(const GameObject& original, GameObject* parent) {
  return CopyTree(original, parent, true);
}

// Builds a complete copy that stays dormant, so callers can still place it before Awake runs.
// Returns null, with an error, when the original is already torn down; one whose removal is merely
// requested can still be copied.
GameObject* World::CopyTree(const GameObject& original, GameObject* parent, bool prototype) {
  if (original.destroyed_) {
    log::Error("cannot instantiate a destroyed object");
    return nullptr;
  }
  std::unordered_map<const GameObject*, GameObject*> objects;
  std::unordered_map<const Component*, Component*> components;
  GameObject* copy = CloneTree(original, parent, prototype, objects, components);
  // Fields are copied once every object of the copy exists, so internal references remap.
  TreeCopyContext ctx(objects, components);
  for (const auto& [src, dst] : components)
    for (const auto* layer : src->Type().FieldLayers())
      for (const FieldDesc& f : *layer) f.Copy(dst, src, ctx);
  // CloneTree wrote the local poses directly, past the setters, so the cached world values are
  // invalidated here.
  copy->transform_.MarkDirty();
  return copy;
}

// position and rotation are world values even under a parent, while the scale stays the original's
// local one.
GameObject* World::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
  GameObject* copy = CopyTree(original, parent, false);
  if (!copy) return nullptr;
  // The pose is set while the copy is dormant so Awake already sees it; then the copy wakes.
  copy->transform_.SetPositionAndRotation(position, rotation);
  Activate(copy);
  return copy;
}

GameObject* World::Instantiate(const TemplateRef& templ, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
  if (!templ.prototype) {
    log::Error("cannot instantiate template '" + templ.name + "': it is not loaded");
    return nullptr;
  }
  return Instantiate(*templ.prototype, position, rotation, parent);
}

GameObject* World::Instantiate(std::string_view templateName, const Vec3& position, const Quat& rotation,
                               GameObject* parent) {
  GameObject* proto = sceneSource_ ? sceneSource_->Template(*this, templateName) : nullptr;
  if (!proto) {
    log::Error("cannot instantiate template '" + std::string(templateName) + "': not found");
    return nullptr;
  }
  return Instantiate(*proto, position, rotation, parent);
}

// --- Pools -----------------------------------------------------------------------------------

namespace {
// Maps the prototype's objects and components onto one pooled instance's, by position; anything
// else (an object outside the template) stays as it is, as in a copy.
class PoolCopyContext final : public CopyContext {
 public:
  PoolCopyContext(const std::vector<const GameObject*>& fromObjects, const std::vector<GameObject*>& toObjects,
                  const std::vector<const Component*>& fromComponents, const std::vector<Component*>& toComponents)
      : fromObjects_(fromObjects), toObjects_(toObjects), fromComponents_(fromComponents), toComponents_(toComponents) {}
  // Scans the list instead of building a map, so reuse allocates nothing here. The paired lists
  // must match in length and order.
  GameObject* MapObject(GameObject* o) const override {
    for (size_t i = 0; i < fromObjects_.size(); ++i)
      if (fromObjects_[i] == o) return toObjects_[i];
    return o;
  }
  Component* MapComponent(Component* c) const override {
    for (size_t i = 0; i < fromComponents_.size(); ++i)
      if (fromComponents_[i] == c) return toComponents_[i];
    return c;
  }

 private:
  const std::vector<const GameObject*>& fromObjects_;
  const std::vector<GameObject*>& toObjects_;
  const std::vector<const Component*>& fromComponents_;
  const std::vector<Component*>& toComponents_;
};

// Declared fields from the base class down, as a copy takes them (without a list of layers, so a
// reused instance allocates nothing for it).
void CopyFields(const TypeInfo& type, Component& to, const Component& from, const CopyContext& ctx) {
  if (type.base) CopyFields(*type.base, to, from, ctx);
  for (const FieldDesc& f : type.fields) f.Copy(&to, &from, ctx);
}

// The objects and components of a tree in the order CloneTree copies them.
template <class Object, class Comp>
void ListTree(Object* o, std::vector<Object*>& objects, std::vector<Comp*>& components) {
  objects.push_back(o);
  for (Component* c : o->components())
    if (!c->IsDestroyRequested() && c->Type().create) components.push_back(c);
  for (GameObject* child : o->transform().children())
    if (!child->IsDestroyRequested()) ListTree<Object, Comp>(child, objects, components);
}

// Whether a removed tree is still made of exactly the recorded objects and components.
bool MatchesRecord(const GameObject& o, const PoolRecord& r, size_t& oi, size_t& ci) {
  // oi and ci are cursors into the recorded lists, advanced in ListTree's order. True only says
  // that nothing extra or out of order was met; the caller must also check that both cursors
  // reached the end, or a missing last child would pass.
  if (oi >= r.objects.size() || r.objects[oi] != &o) return false;
  ++oi;
  for (Component* c : o.components()) {
    if (ci >= r.components.size() || r.components[ci] != c) return false;
    ++ci;
  }
  for (GameObject* child : o.transform().children())
    if (!MatchesRecord(*child, r, oi, ci)) return false;
  return true;
}
}  // namespace

World::Pool& World::PoolOf(const GameObject& prototype) {
  auto& slot = pools_[&prototype];
  // The prototype's objects and components are listed once, on first use, so its structure must
  // not change while the pool exists. The unique_ptr keeps the Pool's address fixed when the map
  // grows.
  if (!slot) {
    slot = std::make_unique<Pool>();
    ListTree<const GameObject, const Component>(&prototype, slot->protoObjects, slot->protoComponents);
  }
  return *slot;
}

GameObject* World::InstantiatePooled(const GameObject& prototype, const Vec3& position, const Quat& rotation,
                                     GameObject* parent) {
  TF_ASSERT(prototype.prototype_, "only template prototypes have pools ('" + prototype.name_ + "' is a live object)");
  if (!prototype.prototype_) return Instantiate(prototype, position, rotation, parent);
  Pool& pool = PoolOf(prototype);
  if (!pool.spares.empty()) {
    PoolRecord* record = pool.spares.back();
    pool.spares.pop_back();
    RevivePooled(*record, position, rotation, parent);
    return record->root;
  }
  GameObject* copy = CopyTree(prototype, parent, false);
  if (!copy) return nullptr;
  auto* record = new PoolRecord;
  record->prototype = &prototype;
  record->root = copy;
  // Recorded before Activate, because Awake may add objects or components; ReturnToPool later
  // compares against this untouched layout.
  ListTree<GameObject, Component>(copy, record->objects, record->components);
  TF_ASSERT(record->objects.size() == pool.protoObjects.size() && record->components.size() == pool.protoComponents.size(),
            "a pooled copy of '" + prototype.name_ + "' does not match its prototype");
  copy->pooled_ = record;
  copy->transform_.SetPositionAndRotation(position, rotation);
  Activate(copy);
  return copy;
}

GameObject* World::InstantiatePooled(const TemplateRef& templ, const Vec3& position, const Quat& rotation,
                                     GameObject* parent) {
  if (!templ.prototype) {
    log::Error("cannot instantiate template '" + templ.name + "': it is not loaded");
    return nullptr;
  }
  return InstantiatePooled(*templ.prototype, position, rotation, parent);
}

size_t World::PooledSpareCount(const GameObject& prototype) const {
  auto it = pools_.find(&prototype);
  return it == pools_.end() ? 0 : it->second->spares.size();
}

// Gives a spare a new life like that of a fresh copy: objects take the prototype's settings, the
// tree is linked in, components are registered and refilled, and only then does Activate run
// hooks.
void World::RevivePooled(PoolRecord& r, const Vec3& position, const Quat& rotation, GameObject* parent) {
  TF_ASSERT(r.spare, "a pooled object taken from its pool while in use");
  r.spare = false;
  Pool& pool = *pools_.at(r.prototype);
  // Objects as CloneTree makes them: the prototype's name, tag, layer, switch and local pose, new
  // handles, listed in the lookups after every object made before (as a new one would be).
  for (size_t i = 0; i < r.objects.size(); ++i) {
    GameObject& o = *r.objects[i];
    const GameObject& src = *pool.protoObjects[i];
    // Handles from the previous life hold the old token, whose target TearDown emptied, so they do
    // not come back to life with the object.
    o.token_->Release();
    o.token_ = LifeToken::Make(&o);
    o.name_ = src.name_;
    o.tag_ = src.tag_;
    o.layer_ = src.layer_;
    o.activeSelf_ = src.activeSelf_;
    // Must be false, or PropagateActive would see no change and skip Awake and OnEnable.
    o.activeInHierarchy_ = false;
    o.destroyRequested_ = o.destroyed_ = o.persistent_ = false;
    o.transform_.localPosition_ = src.transform_.localPosition_;
    o.transform_.localRotation_ = src.transform_.localRotation_;
    o.transform_.localScale_ = src.transform_.localScale_;
    o.registered_ = true;
    IndexTag(o, true);
    IndexName(o, true);
    ++objectCount_;
  }
  GameObject& root = *r.root;
  // Overwrites whatever link is left: a pooled tree returned from inside a removed one still
  // points at its old parent, which has been freed.
  root.transform_.parent_ = parent;
  if (parent) parent->transform_.children_.push_back(&root);
  else roots_.push_back(&root);
  root.transform_.MarkReparented();
  // The components were built afresh when the tree came back; now they take the prototype's
  // switches and fields, references inside the template pointing into this instance.
  for (size_t i = 0; i < r.components.size(); ++i) {
    Component& c = *r.components[i];
    c.enabled_ = pool.protoComponents[i]->enabled_;
    RegisterComponent(c);
  }
  PoolCopyContext ctx(pool.protoObjects, r.objects, pool.protoComponents, r.components);
  for (size_t i = 0; i < r.components.size(); ++i)
    CopyFields(pool.protoComponents[i]->Type(), *r.components[i], *pool.protoComponents[i], ctx);
  root.transform_.MarkDirty();
  root.transform_.SetPositionAndRotation(position, rotation);
  Activate(&root);
}

// Turns a torn-down pooled tree into a spare. Returns false when the tree no longer matches its
// record, for instance after a component was removed or a child added; FreeGraveyard then deletes
// it. root.pooled_ must be set.
bool World::ReturnToPool(GameObject& root) {
  PoolRecord& r = *root.pooled_;
  TF_ASSERT(!r.spare, "object '" + root.name_ + "' returned to its pool twice");
  if (r.spare) return true;
  size_t oi = 0, ci = 0;
  if (!MatchesRecord(root, r, oi, ci) || oi != r.objects.size() || ci != r.components.size()) return false;
  // Each component is destroyed and built again in place: a spare holds nothing of its last life
  // (its own state, routines, timers, references), exactly as a new one.
  for (Component*& c : r.components) {
    const TypeInfo& type = c->Type();
    GameObject* owner = c->object_;
    void* place = dynamic_cast<void*>(c);  // the whole object, wherever Component sits in it
    c->~Component();
    // The address can differ from place when Component is not at the start of the class, hence the
    // reassignment.
    c = type.createAt(place);
    c->object_ = owner;
  }
  size_t next = 0;
  // Points each object's list at the rebuilt components. Taking them in sequence works because
  // MatchesRecord has just shown that both run in the same order.
  for (GameObject* o : r.objects)
    for (Component*& c : o->components_) c = r.components[next++];
  r.spare = true;
  pools_.at(r.prototype)->spares.push_back(&r);
  return true;
}

void World::DeleteTree(GameObject* root) {
  for (GameObject* child : root->transform_.children_) DeleteTree(child);
  for (Component* c : root->components_) delete c;
  delete root;
}

// --- Lookups ---------------------------------------------------------------------------------

void World::AddToList(ObjectList& list, GameObject& o, uint32_t GameObject::*slot) {
  o.*slot = static_cast<uint32_t>(list.items.size());
  list.items.push_back(&o);
}

// Takes an object out without shifting the others. From [A, B, C, D], removing B leaves a hole,
// removing D drops the end, and removing C drops C and then the hole before it, so [A] remains
// with no holes.
void World::RemoveFromList(ObjectList& list, GameObject& o, uint32_t GameObject::*slot) {
  const size_t at = o.*slot;
  TF_ASSERT(at < list.items.size() && list.items[at] == &o, "object '" + o.name_ + "' is missing from its lookup list");
  if (at >= list.items.size() || list.items[at] != &o) return;
  if (at + 1 == list.items.size()) {
    list.items.pop_back();  // the newest one (a copy retagged right after it was made)
  } else {
    list.items[at] = nullptr;
    ++list.holes;
  }
  while (!list.items.empty() && !list.items.back()) {
    list.items.pop_back();
    --list.holes;
  }
  // Waiting until holes exceed half the entries spreads the cost of squeezing over the removals
  // that made them. With five entries, removing the first three gives 3 * 2 > 5, and the last two
  // move to slots 0 and 1.
  if (list.holes * 2 > list.items.size()) SqueezeList(list, slot);
}

// Closes the gaps in place and rewrites the slots; a stale slot would make the object's next
// removal miss.
void World::SqueezeList(ObjectList& list, uint32_t GameObject::*slot) {
  size_t kept = 0;
  for (GameObject* g : list.items) {
    if (!g) continue;
    g->*slot = static_cast<uint32_t>(kept);
    list.items[kept++] = g;
  }
  list.items.resize(kept);
  list.holes = 0;
}

// tag_ must still be the one the object was listed under, because it selects the list.
void World::IndexTag(GameObject& o, bool add) {
  auto& list = byTag_[o.tag_];
  if (add) AddToList(list, o, &GameObject::tagSlot_);
  else RemoveFromList(list, o, &GameObject::tagSlot_);
}

void World::IndexName(GameObject& o, bool add) {
  auto& list = byName_[o.name_];
  if (add) AddToList(list, o, &GameObject::nameSlot_);
  else RemoveFromList(list, o, &GameObject::nameSlot_);
}

// Lists the component under its own class and each base below Component itself (depth 0), so a
// search for a base also finds derived ones. A class of depth 2 goes into two lists, and its
// places belong in typeSlots_[1] and typeSlots_[0] as far as kIndexedTypeDepth reaches.
void World::RegisterComponent(Component& c) {
  for (const TypeInfo* t = &c.Type(); t && t->depth > 0; t = t->base) {
    const size_t idx = static_cast<size_t>(TypeIndexOf(*t));
    if (idx >= byType_.size()) byType_.resize(idx + 1);
    auto& list = byType_[idx];
    if (t->depth <= Component::kIndexedTypeDepth) c.typeSlots_[t->depth - 1] = static_cast<uint32_t>(list.items.size());
    list.items.push_back(&c);
  }
}

void World::UnregisterComponent(Component& c) {
  for (const TypeInfo* t = &c.Type(); t && t->depth > 0; t = t->base) {
    const size_t idx = static_cast<size_t>(TypeIndexOf(*t));
    TF_ASSERT(idx < byType_.size(), "component '" + c.Type().name + "' unregistered before any of its kind was registered");
    if (idx >= byType_.size()) continue;
    // The component leaves a hole, so the list keeps its creation order (which decides what a
    // lookup finds first) and a removal costs the same however long the list. Classes deeper than
    // the slots a component keeps are searched for (none are today).
    auto& list = byType_[idx];
    // items.size() means not found; a remembered slot that does not hold this component falls back
    // to it, so no other entry gets cleared.
    size_t at = list.items.size();
    if (t->depth <= Component::kIndexedTypeDepth) {
      at = c.typeSlots_[t->depth - 1];
      if (at >= list.items.size() || list.items[at] != &c) at = list.items.size();
    } else {
      at = static_cast<size_t>(std::find(list.items.begin(), list.items.end(), &c) - list.items.begin());
    }
    TF_ASSERT(at < list.items.size(), "component '" + c.Type().name + "' is missing from the list of " + t->name);
    if (at >= list.items.size()) continue;
    list.items[at] = nullptr;
    ++list.holes;
    while (!list.items.empty() && !list.items.back()) {
      list.items.pop_back();
      --list.holes;
    }
    if (list.holes * 2 > list.items.size()) SqueezeComponents(list, t->depth);
  }
}

void World::SqueezeComponents(ComponentList& list, int depth) {
  size_t kept = 0;
  for (Component* c : list.items) {
    if (!c) continue;
    if (depth <= Component::kIndexedTypeDepth) c->typeSlots_[depth - 1] = static_cast<uint32_t>(kept);
    list.items[kept++] = c;
  }
  list.items.resize(kept);
  list.holes = 0;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  auto it = byTag_.find(std::string(tag));
  if (it == byTag_.end()) return nullptr;
  // The first active one in list order wins. An object with only a removal request is still found
  // until it is torn down.
  for (GameObject* o : it->second.items)
    if (o && o->activeInHierarchy_ && !o->destroyed_) return o;
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (GameObject* o : AllWithTag(tag))
    if (o->activeInHierarchy_ && !o->destroyed_) out.push_back(o);
  return out;
}

// Includes inactive objects. The reference is the live list, so creating or removing objects with
// this tag while walking it changes it underneath the caller.
const std::vector<GameObject*>& World::AllWithTag(std::string_view tag) const {
  auto it = byTag_.find(std::string(tag));
  if (it == byTag_.end()) return kNoObjects;
  if (it->second.holes) SqueezeList(it->second, &GameObject::tagSlot_);  // handed out without holes
  return it->second.items;
}

// A plain name is looked up among the registered objects at whatever depth, and a leading slash
// does not change that. With a further slash, "/Canvas/Panel" searches the roots named Canvas for
// a child Panel; roots of the same name are tried in turn until one gives an active result.
GameObject* World::Find(std::string_view nameOrPath) const {
  if (!nameOrPath.empty() && nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
  const size_t slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) {
    auto it = byName_.find(std::string(nameOrPath));
    if (it == byName_.end()) return nullptr;
    for (GameObject* o : it->second.items)
      if (o && o->activeInHierarchy_ && !o->destroyed_) return o;
    return nullptr;
  }
  const std::string_view rootName = nameOrPath.substr(0, slash);
  for (GameObject* r : roots_)
    if (!r->destroyed_ && r->name_ == rootName)
      if (GameObject* o = r->transform_.Find(nameOrPath.substr(slash + 1)); o && o->activeInHierarchy_) return o;
  return nullptr;
}

Component* World::FindObjectOfType(const TypeInfo& type, bool includeInactive) const {
  const int idx = type.denseIndex;
  // An index below 0 or past byType_ means no component of the class was registered in this world:
  // an empty result, not an error.
  if (idx < 0 || static_cast<size_t>(idx) >= byType_.size()) return nullptr;
  // Only the object's active state counts; a disabled component on an active object is still
  // returned.
  for (Component* c : byType_[static_cast<size_t>(idx)].items)
    if (c && !c->destroyed_ && (includeInactive || c->object_->activeInHierarchy_)) return c;
  return nullptr;
}

const std::vector<Component*>& World::AllOfType(const TypeInfo& type) const {
  const int idx = type.denseIndex;
  if (idx < 0 || static_cast<size_t>(idx) >= byType_.size()) return kNoComponents;
  ComponentList& list = byType_[static_cast<size_t>(idx)];
  if (list.holes) SqueezeComponents(list, type.depth);  // handed out without holes
  return list.items;
}

// --- Lifecycle -------------------------------------------------------------------------------

void World::WakeComponent(Component& c) {
  // enabled_ is not asked here: a disabled component still gets Awake when its object becomes
  // active, but no OnEnable.
  if (c.awoken_ || c.destroyed_) return;
  // Set before the call, so a hook that switches the object off and on again cannot run Awake
  // twice.
  c.awoken_ = true;
  c.Awake();
}

void World::EnableComponent(Component& c) {
  if (c.onEnableCalled_ || c.destroyed_ || !c.enabled_) return;
  c.onEnableCalled_ = true;
  c.OnEnable();
  // OnEnable may have disabled or destroyed the component or its object; then it must neither run
  // nor be queued.
  if (c.destroyed_ || !c.onEnableCalled_ || c.object_->destroyRequested_) return;
  if (c.started_) StartRunning(c);
  else QueueStart(c);
}

void World::DisableComponent(Component& c) {
  if (!c.onEnableCalled_) return;
  // Cleared first, so a nested disable from OnDisable does nothing, and a Start still waiting in
  // pendingStarts_ is passed over.
  c.onEnableCalled_ = false;
  StopRunning(c);
  c.OnDisable();
}

void World::QueueStart(Component& c) {
  if (c.startQueued_) return;
  c.startQueued_ = true;
  pendingStarts_.push_back(&c);
}

void World::RunPendingStarts() {
  // Starts may add components whose Start then runs in this same pass.
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i];
    // Cleared before the check, so a component skipped here because it was disabled meanwhile can
    // be queued again when next enabled.
    c->startQueued_ = false;
    if (c->destroyed_ || c->started_ || !c->onEnableCalled_ || c->object_->destroyRequested_) continue;
    c->started_ = true;
    c->Start();
    if (!c->destroyed_ && c->onEnableCalled_ && !c->object_->destroyRequested_) StartRunning(*c);
  }
  pendingStarts_.clear();
}

World::PerFrameList& World::ListFor(uint32_t hook) {
  switch (hook) {
    case kHookUpdate: return updateList_;
    case kHookFixedUpdate: return fixedList_;
    case kHookLateUpdate: return lateList_;
    default:
      TF_ASSERT(hook == kHookOnGUI, "no per-frame list for hook bits " + std::to_string(hook));
      return guiList_;
  }
}

void World::StartRunning(Component& c) {
  c.running_ = true;
  for (uint32_t bit : {kHookUpdate, kHookFixedUpdate, kHookLateUpdate, kHookOnGUI}) {
    // listedIn_ marks lists that still hold an entry. A component stopped and restarted before
    // compaction keeps that entry, in its old place, instead of being listed and called twice.
    if (!(c.Type().hooks & bit) || (c.listedIn_ & bit)) continue;
    ListFor(bit).items.push_back(&c);
    c.listedIn_ |= static_cast<uint8_t>(bit);
  }
}

void World::StopRunning(Component& c) {
  if (!c.running_) return;
  c.running_ = false;
  // The list entries stay until the next compaction, so no list shifts during a dispatch.
  for (uint32_t bit : {kHookUpdate, kHookFixedUpdate, kHookLateUpdate, kHookOnGUI})
    if (c.listedIn_ & bit) ListFor(bit).dirty = true;
}

template <class Fn>
void World::Dispatch(PerFrameList& list, Fn&& call) {
  const size_t n = list.items.size();  // components that start running meanwhile wait a frame
  for (size_t i = 0; i < n; ++i) {
    // Read by index each turn because a hook may append and reallocate the list. A component torn
    // down a moment ago still has its memory until FreeGraveyard, and running_ filters it out.
    Component* c = list.items[i];
    if (c->running_) call(c);
  }
}

// Drops the entries StopRunning left behind. This shifts the lists, so it must not run during a
// dispatch; Step reaches it through FreeGraveyard at the end of the frame.
void World::CompactLists() {
  for (uint32_t bit : {kHookUpdate, kHookFixedUpdate, kHookLateUpdate, kHookOnGUI}) {
    PerFrameList& list = ListFor(bit);
    if (!list.dirty) continue;
    list.dirty = false;
    std::erase_if(list.items, [bit](Component* c) {
      if (c->running_) return false;
      c->listedIn_ &= static_cast<uint8_t>(~bit);
      return true;
    });
  }
}

// Brings an object and then its children to a new active state. An object marked destroyed cannot
// become active again.
void World::PropagateActive(GameObject& o, bool parentActive) {
  const bool now = parentActive && o.activeSelf_ && !o.destroyed_;
  if (now == o.activeInHierarchy_) return;  // children depend only on this object's state
  o.activeInHierarchy_ = now;
  if (now) {
    // Awake then OnEnable per component, in order; any hook may switch the object off again.
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component* c = o.components_[i];
      WakeComponent(*c);
      // A nested call has already disabled the components when a hook switched the object off, so
      // this outer pass just stops.
      if (!o.activeInHierarchy_) return;
      EnableComponent(*c);
      if (!o.activeInHierarchy_) return;
    }
  } else {
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component* c = o.components_[i];
      DisableComponent(*c);
      // Timers are left alone here; TearDownComponent cancels them.
      routines_.StopAll(*c);  // deactivation ends routines; disabling a component does not
    }
  }
  for (size_t i = 0; i < o.transform_.children_.size(); ++i)
    PropagateActive(*o.transform_.children_[i], o.activeInHierarchy_);
}

// --- Removal ---------------------------------------------------------------------------------

void World::Destroy(GameObject* object, float delay) {
  if (!object || object->destroyed_) return;
  if (object->prototype_) {
    log::Error("cannot destroy template prototype '" + object->Path() + "'");
    return;
  }
  // Kept as a handle, so an object that goes earlier by another way leaves an empty entry for
  // ProcessRemovals to drop. The delay is game time: asked for at 10 s with 1.5, it is due at
  // 11.5.
  if (delay > 0) {
    delayedDestroys_.push_back({ObjectRef(object), time_.time_ + delay});
    return;
  }
  if (object->destroyRequested_) return;
  // From now on the tree gets no Start and no per-frame call; its hooks run at the end of the frame.
  std::vector<GameObject*>& stack = walkStack_;
  // The scratch stack can be shared because this walk calls no hook that could start another walk.
  stack.assign(1, object);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroyRequested_ = true;
    for (Component* c : o->components_) StopRunning(*c);
    for (GameObject* child : o->transform_.children_) stack.push_back(child);
  }
  destroyQueue_.push_back(object);
}

void World::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  StopRunning(*component);
  // OnDisable and OnDestroy wait for ProcessRemovals. A second request queues the component again,
  // and the destroyed_ check there skips it.
  componentDestroyQueue_.push_back(component);
}

// Runs the hooks now and takes the object out of the lookups, but its memory stays until
// FreeGraveyard, so pointers held by a running dispatch remain readable.
void World::DestroyImmediate(GameObject* object) {
  if (object && !object->destroyed_) TearDown(*object);
}

void World::DestroyImmediate(Component* component) {
  if (component && !component->destroyed_) TearDownComponent(*component, false);
}

void World::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  GameObject* root = object;
  while (root->transform_.parent_) root = root->transform_.parent_;
  if (root != object) log::Warning("'" + object->Path() + "' is kept across loads through its root '" + root->name_ + "'");
  // PerformSceneLoad looks only at the flag on roots, so marking a child would have no effect.
  root->persistent_ = true;
}

void World::TearDownComponent(Component& c, bool objectGoing) {
  if (c.destroyed_) return;
  // OnDisable runs while the component still counts as alive; once destroyed_ is set,
  // EnableComponent refuses it.
  DisableComponent(c);
  c.destroyed_ = true;
  routines_.StopAll(c);
  timers_.CancelAll(c);
  // OnDestroy is owed only to components that had Awake; one that was never active goes silently.
  if (c.awoken_) c.OnDestroy();
  routines_.StopAll(c);  // in case OnDestroy started one
  timers_.CancelAll(c);
  StopRunning(c);
  if (!c.object_->prototype_) UnregisterComponent(c);
  c.token_->target = nullptr;  // handles read empty from here on
  // When the whole object goes, its component list is left intact: TearDown is walking it,
  // FreeGraveyard frees from it, and a pool compares it with its record.
  if (!objectGoing) {
    std::erase(c.object_->components_, &c);
    componentGraveyard_.push_back(&c);
  }
}

void World::TearDown(GameObject& root) {
  // Mark the whole tree first, so hooks that look around see it as going. The order lives in a
  // scratch list shared with teardowns the hooks start, which append after it and cut back.
  const size_t first = tearDownOrder_.size();
  std::vector<GameObject*>& stack = walkStack_;
  stack.assign(1, &root);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->destroyed_) continue;
    o->destroyed_ = true;
    o->destroyRequested_ = true;
    tearDownOrder_.push_back(o);
    // Pushed in reverse so that children come off the stack in their own order.
    for (auto it = o->transform_.children_.rbegin(); it != o->transform_.children_.rend(); ++it) stack.push_back(*it);
  }
  const size_t last = tearDownOrder_.size();
  // Indexed by position because a nested teardown may append and reallocate the list. If this call
  // holds entries 0 to 4, a teardown started by a hook uses 5 onward and cuts the list back to 5.
  for (size_t k = first; k < last; ++k) {
    GameObject* o = tearDownOrder_[k];
    for (size_t i = 0; i < o->components_.size(); ++i) TearDownComponent(*o->components_[i], true);
  }
  // Detach the root; the children go with it.
  GameObject* parent = root.transform_.parent_;
  if (parent) std::erase(parent->transform_.children_, &root);
  else std::erase(root.prototype_ ? prototypes_ : roots_, &root);
  root.transform_.parent_ = nullptr;
  // Each object leaves its tag and name lists in constant time (a hole in each), so a large tree
  // costs its size, not its size times the lists' lengths.
  for (size_t k = first; k < last; ++k) {
    GameObject* o = tearDownOrder_[k];
    if (o->registered_) {
      IndexTag(*o, false);
      IndexName(*o, false);
      o->registered_ = false;
      --objectCount_;
    }
    o->activeInHierarchy_ = false;
    o->token_->target = nullptr;
  }
  tearDownOrder_.resize(first);
  // Only the root is queued; the children are reached through it when the memory is freed.
  objectGraveyard_.push_back(&root);
}

void World::ProcessRemovals() {
  constexpr double kEpsilon = 1e-6;
  if (!delayedDestroys_.empty()) {
    std::vector<GameObject*>& due = dueRemovals_;
    due.clear();
    // Entries whose object is already gone are dropped; due ones are collected and become ordinary
    // requests, handled by the loop below in this same frame. The epsilon absorbs rounding in
    // summed frame times.
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
      if (!d.object) return true;
      if (time_.time_ + kEpsilon < d.at) return false;
      due.push_back(d.object.Get());
      return true;
    });
    for (GameObject* o : due) Destroy(o);
  }
  // Hooks may request more removals; they are handled in this same pass.
  for (size_t i = 0; i < destroyQueue_.size(); ++i)
    if (!destroyQueue_[i]->destroyed_) TearDown(*destroyQueue_[i]);
  destroyQueue_.clear();
  // An object removal requested by a hook in this loop comes after destroyQueue_ was emptied, so
  // that object waits for the next pass.
  for (size_t i = 0; i < componentDestroyQueue_.size(); ++i)
    if (!componentDestroyQueue_[i]->destroyed_) TearDownComponent(*componentDestroyQueue_[i], false);
  componentDestroyQueue_.clear();
}

void World::FreeGraveyard() {
  // Done before the early return, since components that were merely disabled also leave entries to
  // drop.
  CompactLists();
  if (objectGraveyard_.empty() && componentGraveyard_.empty()) return;
  // These lists are purged before the deletes, because the test reads destroyed_ from the
  // component or object itself.
  std::erase_if(pendingStarts_, [](Component* c) { return c->destroyed_; });
  // A removal still waiting for the end of the frame (asked for while LoadSceneNow built the
  // scene) is moot once the object went with its scene; it must not reach the freed object.
  std::erase_if(destroyQueue_, [](GameObject* o) { return o->destroyed_; });
  std::erase_if(componentDestroyQueue_, [](Component* c) { return c->destroyed_; });
  for (Component* c : componentGraveyard_) delete c;
  componentGraveyard_.clear();
  std::vector<GameObject*>& stack = walkStack_;
  for (GameObject* root : objectGraveyard_) {
    stack.push_back(root);
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      // A pooled instance (the removed root or a pooled tree inside it) goes back to its pool.
      if (o->pooled_ && !tearingDown_ && ReturnToPool(*o)) continue;
      // Children are pushed before the delete takes their list away. A pooled tree that failed the
      // match is freed here piece by piece, and a pooled tree nested inside it still gets its own
      // chance to return.
      for (GameObject* child : o->transform_.children_) stack.push_back(child);
      for (Component* c : o->components_) delete c;
      delete o;
    }
  }
  objectGraveyard_.clear();
}

// --- Scenes ----------------------------------------------------------------------------------

void World::LoadScene(std::string_view name) {
  if (!pendingScene_.empty() && pendingScene_ != name)
    log::Info("scene load '" + pendingScene_ + "' replaced by '" + std::string(name) + "' in the same frame");
  // Only noted here; Step loads it at the end of the frame, after removals. The last request wins,
  // and an empty string means none is waiting.
  pendingScene_ = std::string(name);
}

void World::LoadScene(int buildIndex) {
  const std::string name = sceneSource_ ? sceneSource_->NameAt(buildIndex) : std::string();
  if (name.empty()) {
    log::Error("no scene at build index " + std::to_string(buildIndex));
    return;
  }
  LoadScene(name);
}

// The load is not spread over frames: the operation is marked done by the same end-of-frame load
// that LoadScene leads to.
std::shared_ptr<SceneLoadOperation> World::LoadSceneAsync(std::string_view name) {
  LoadScene(name);
  auto op = std::make_shared<SceneLoadOperation>();
  pendingOps_.push_back(op);
  return op;
}

int World::activeSceneIndex() const { return sceneSource_ ? sceneSource_->IndexOf(activeScene_) : -1; }

// Loads and frees the old scene at once. Call it between frames: FreeGraveyard compacts lists and
// deletes objects that a running dispatch or hook may be using.
bool World::LoadSceneNow(std::string_view name) {
  pendingScene_ = std::string(name);
  PerformSceneLoad();
  FreeGraveyard();
  return activeScene_ == name;
}

void World::PerformSceneLoad() {
  // Emptied before the work starts, so a load requested by a hook during teardown or by a new
  // object's Awake is kept for the next one.
  const std::string name = std::exchange(pendingScene_, {});
  // An unknown name leaves the current scene untouched.
  if (!sceneSource_ || sceneSource_->IndexOf(name) < 0) {
    log::Error("cannot load scene '" + name + "': it is not in the scene list");
  } else {
    // Collected first because each TearDown removes its root from roots_. A hook may tear down a
    // later root meanwhile; its memory is still there, so destroyed_ can be read.
    std::vector<GameObject*> old;
    for (GameObject* r : roots_)
      if (!r->persistent_) old.push_back(r);
    unloadingScene_ = true;
    for (GameObject* r : old)
      if (!r->destroyed_) TearDown(*r);
    unloadingScene_ = false;
    if (sceneSource_->LoadInto(*this, name)) activeScene_ = name;
    else log::Error("scene '" + name + "' failed to load");
    ++sceneLoadCount_;
  }
  // Operations finish whether or not the load succeeded, so nothing waits forever on a bad name.
  for (auto& op : pendingOps_) {
    op->isDone = true;
    op->progress = 1;
  }
  pendingOps_.clear();
}

// --- Frame -----------------------------------------------------------------------------------

void World::AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system) {
  EngineSystem* raw = system.get();
  systemsByType_[type] = raw;
  ownedSystems_.push_back(std::move(system));
  // A system made on demand inside a hook joins the hooks at the end of the frame, so the list
  // being walked never changes under the walk.
  if (stepping_) pendingSystems_.push_back(raw);
  else InsertSystem(raw);
}

void World::InsertSystem(EngineSystem* system) {
  systems_.push_back(system);
  // Stable, so systems of equal Order run in the order they were added.
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const EngineSystem* a, const EngineSystem* b) { return a->Order() < b->Order(); });
}

namespace {
// Summed frame times that land on a step boundary still count as reaching it; the slack stays
// well below any step, however short.
double FixedStepSlack(double step) { return std::min(1e-7, step * 1e-3); }
}  // namespace

void World::DropFixedBacklog() {
  Time& t = time_;
  // Whole steps are dropped and counted as run, so fixed time stays within one step of game time.
  const double step = t.fixedDeltaTime_;
  // With a step of 0.01 s, a frame of 1/3 s and a cap of 25, about 0.0833 s is left over:
  // floor(8.33) * 0.01 = 0.08 is dropped, and the remaining 0.0033 s counts toward the next frame.
  const double backlog = std::floor((t.fixedAccumulator_ + FixedStepSlack(step)) / step) * step;
  t.fixedAccumulator_ -= backlog;
  t.fixedTime_ += backlog;
  // The clock is corrected on each drop; only the warning is limited to the first of a run.
  if (t.droppingFixedSteps_) return;
  t.droppingFixedSteps_ = true;
  char line[256];
  std::snprintf(line, sizeof line,
                "time: the fixed steps fell behind; %.6g s of them dropped after %d steps of %.6g s in frame %lld "
                "(later drops in a row are not logged)",
                backlog, t.maximumFixedStepsPerFrame_, static_cast<double>(t.fixedDeltaTime_),
                static_cast<long long>(t.frameCount_));
  log::Warning(line);
}

void World::Step(float unscaledDt) {
  if (!(unscaledDt >= 0)) unscaledDt = 0;  // also catches NaN
  stepping_ = true;
  Time& t = time_;
  t.unscaledDeltaTime_ = unscaledDt;
  // The cap applies before the time scale. Starting from an empty accumulator, a 2 s stall at
  // scale 1 gives 1/3 s and 16 steps of 0.02; at scale 2 it gives 2/3 s, worth 33 steps, so with
  // the default cap 25 run and 8 are dropped. unscaledTime_ still takes the full 2 s.
  t.deltaTime_ = std::min(unscaledDt, t.maximumDeltaTime_) * t.timeScale_;
  t.time_ += t.deltaTime_;
  t.unscaledTime_ += unscaledDt;
  ++t.frameCount_;
  // Moves a fifth of the way to the new frame time: from 0.016, a frame of 0.026 gives 0.018. The
  // first frame has nothing to average with and is taken whole.
  t.smoothDeltaTime_ = t.frameCount_ == 1 ? t.deltaTime_ : t.smoothDeltaTime_ + (t.deltaTime_ - t.smoothDeltaTime_) * 0.2f;

  for (EngineSystem* s : systems_) s->BeginFrame(*this);
  // Components queued since the last frame get Start here, before their first FixedUpdate or
  // Update.
  RunPendingStarts();

  t.fixedAccumulator_ += t.deltaTime_;
  int steps = 0;
  bool dropped = false;
  // For a 0.02 s step the slack is 1e-7 s; below 0.0001 s the relative part takes over, giving
  // 1e-8 for a step of 1e-5. Step length and cap are read anew each turn, so a FixedUpdate may
  // change them.
  while (t.fixedAccumulator_ + FixedStepSlack(t.fixedDeltaTime_) >= t.fixedDeltaTime_) {
    if (steps == t.maximumFixedStepsPerFrame_) {
      DropFixedBacklog();
      dropped = true;
      break;
    }
    ++steps;
    t.fixedAccumulator_ -= t.fixedDeltaTime_;
    t.fixedTime_ += t.fixedDeltaTime_;
    // Makes deltaTime() and time() report fixed values to FixedUpdate and the systems; cleared
    // before the Starts below, which see frame time.
    t.inFixedStep_ = true;
    Dispatch(fixedList_, [](Component* c) { c->FixedUpdate(); });
    for (EngineSystem* s : systems_) s->FixedStep(*this);
    t.inFixedStep_ = false;
    RunPendingStarts();
  }
  if (!dropped) t.droppingFixedSteps_ = false;

  for (EngineSystem* s : systems_) s->BeforeUpdate(*this);
  RunPendingStarts();
  Dispatch(updateList_, [](Component* c) { c->Update(); });
  routines_.ResumeFramePhase();
  // Timers follow game time, so they stand still while the time scale is 0.
  timers_.Run(t.time_);
  Dispatch(lateList_, [](Component* c) { c->LateUpdate(); });
  for (EngineSystem* s : systems_) s->AfterLateUpdate(*this);
  Dispatch(guiList_, [](Component* c) { c->OnGUI(); });
  for (EngineSystem* s : systems_) s->Render(*this);
  routines_.ResumeEndOfFramePhase();

  // Removals, then the scene change, then the freeing: the first two still run hooks that may hold
  // pointers to torn-down objects, so memory goes last.
  ProcessRemovals();
  if (!pendingScene_.empty()) PerformSceneLoad();
  FreeGraveyard();
  for (EngineSystem* s : systems_) s->EndFrame(*this);
  stepping_ = false;
  // These systems take part from the next frame on and get no EndFrame for this one.
  for (EngineSystem* s : pendingSystems_) InsertSystem(s);
  pendingSystems_.clear();
}

}  // namespace tf
