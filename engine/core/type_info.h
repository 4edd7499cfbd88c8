#pragma once
// Run-time type information of component classes: name, base, factory, which per-frame hooks a
// class overrides (only those classes are dispatched), declared fields and receivable messages.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/message.h"
#include "engine/core/reflect.h"

namespace tf {

/// Per-frame hooks a class may override; a class without them costs nothing per frame.
enum HookBits : uint32_t {
  kHookUpdate = 1u << 0,
  kHookFixedUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
  kHookOnGUI = 1u << 3,
};

class TypeInfo {
 public:
  std::string name;
  const TypeInfo* base = nullptr;
  Component* (*create)() = nullptr;  // null for abstract classes
  Component* (*createAt)(void* place) = nullptr;  // the same in memory of an instance of this class
  uint32_t hooks = 0;
  int depth = 0;                  // distance from Component
  mutable int denseIndex = -1;    // slot in the world's type lookups, given on first use
  std::vector<FieldDesc> fields;  // declared by this class only
  std::vector<MessageDesc> messages;

  /// Whether this class is `other` or derives from it (constant time).
  bool IsA(const TypeInfo& other) const {
    if (other.depth > depth) return false;
    const TypeInfo* t = this;
    for (int d = depth; d > other.depth; --d) t = t->base;
    return t == &other;
  }
  /// A field declared here or on a base class.
  const FieldDesc* FindField(std::string_view name) const;
  /// A receivable message declared here or on a base class.
  const MessageDesc* FindMessage(uint32_t hash, std::string_view name) const;
  /// This class's field lists from the base class down.
  std::vector<const std::vector<FieldDesc>*> FieldLayers() const;
};

/// Every component class known by name (for scene files).
class TypeRegistry {
 public:
  static TypeRegistry& Get();
  void Add(const TypeInfo& type);
  const TypeInfo* Find(std::string_view name) const;
  std::vector<const TypeInfo*> All() const;

 private:
  std::unordered_map<std::string, const TypeInfo*> byName_;
};

/// Collects fields and messages of component class T inside its Describe.
template <class T>
class ClassBuilder {
 public:
  explicit ClassBuilder(TypeInfo& info) : info_(info) {}

  template <class M, class Owner>
  ClassBuilder& Field(std::string name, M Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>);
    info_.fields.push_back(FieldDesc::Member<Owner, M>(std::move(name), member));
    return *this;
  }

  /// Declares `name` as receivable; the operation takes no argument or one MessageArg type.
  template <class Owner>
  ClassBuilder& Message(std::string name, void (Owner::*op)()) {
    using Fn = void (Owner::*)();
    return AddMessage(std::move(name), 0, std::make_shared<Fn>(op),
                      [](Component& c, const MessageArg&, const void* fn) {
                        (static_cast<Owner&>(c).*(*static_cast<const Fn*>(fn)))();
                        return true;
                      });
  }
  template <class Owner, class P>
  ClassBuilder& Message(std::string name, void (Owner::*op)(P)) {
    using Fn = void (Owner::*)(P);
    using Arg = std::remove_cvref_t<P>;
    return AddMessage(std::move(name), detail::MessageArgOf<Arg>::kIndex, std::make_shared<Fn>(op),
                      [](Component& c, const MessageArg& arg, const void* fn) {
                        Arg value{};
                        if (!detail::ArgAs(arg, value)) return false;
                        (static_cast<Owner&>(c).*(*static_cast<const Fn*>(fn)))(value);
                        return true;
                      });
  }

 private:
  ClassBuilder& AddMessage(std::string name, size_t kind, std::shared_ptr<const void> fn,
                           bool (*invoke)(Component&, const MessageArg&, const void*)) {
    MessageDesc d;
    d.hash = HashName(name);
    d.name = std::move(name);
    d.argKind = kind;
    d.invoke = invoke;
    d.fn = std::move(fn);
    info_.messages.push_back(std::move(d));
    return *this;
  }
  TypeInfo& info_;
};

}  // namespace tf
