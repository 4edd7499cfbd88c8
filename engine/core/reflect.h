#pragma once
// Field reflection: each component class and record type declares its fields once, and the scene
// loader, the instantiation copy and the debug dump all go through that one declaration.
//
// A declared field is a name, the member's place and a description of its value type
// (`ValueType`): which kind of value it holds and what that kind needs (an enum's names, a
// reference's class, a list's element type, a record's fields). Reading and writing JSON is the
// scene module's business (engine/scene/field_codec.h); core and the components never see JSON.
// Copying with remapping needs no JSON, so it stays here as one inlined copy per member type.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace tf {

class TypeInfo;
struct FieldDesc;
/// The JSON reader and writer of a custom value kind; defined in engine/scene/field_codec.h.
struct CustomFieldCodec;

/// A reference to an object template in content/templates (the prototype is owned by the world).
struct TemplateRef {
  std::string name;
  GameObject* prototype = nullptr;
  explicit operator bool() const { return prototype != nullptr; }
};

/// A reference to an asset by name (texture, sound, mesh recipe); its module resolves it on use.
struct AssetRef {
  std::string name;
  bool Empty() const { return name.empty(); }
};

/// Maps references that point into a copied tree onto the copy.
class CopyContext {
 public:
  virtual ~CopyContext() = default;
  virtual GameObject* MapObject(GameObject* original) const = 0;
  virtual Component* MapComponent(Component* original) const = 0;
};

/// The kinds of value a field can hold (docs/content.md, "Field values").
enum class ValueKind : uint8_t {
  kBool,
  kInt8,
  kInt16,
  kInt32,
  kInt64,
  kUInt8,
  kUInt16,
  kUInt32,
  kUInt64,
  kFloat,
  kDouble,
  kString,
  kVec2,
  kVec3,
  kVec4,
  kColor,
  kEnum,          // TF_ENUM_NAMES: by name or number
  kObjectRef,     // ObjectRef
  kComponentRef,  // Ref<T> of a component class
  kTemplateRef,
  kAssetRef,
  kList,    // std::vector<T> (or a type that holds one)
  kRecord,  // a struct with its own Describe
  kCustom,  // a rare type with its own JSON reader and writer
};

/// What a field's value is, described without JSON. Values are reached by address; only the
/// members of the value's kind are set. Built once per member type as a constant.
struct ValueType {
  ValueKind kind = ValueKind::kBool;

  // kEnum: the names of values 0..enumCount-1 and the underlying integer's size and sign.
  const char* const* enumNames = nullptr;
  int enumCount = 0;
  uint8_t enumBytes = 0;
  bool enumSigned = false;

  // kComponentRef: the field's class; storing a component (null or of that class) and reading it.
  const TypeInfo& (*refClass)() = nullptr;
  void (*setComponent)(void* value, Component* component) = nullptr;
  Component* (*getComponent)(const void* value) = nullptr;

  // kList: the element type; the length, making it `n` default elements, an element's address.
  const ValueType* element = nullptr;
  size_t (*listSize)(const void* value) = nullptr;
  void (*listReset)(void* value, size_t n) = nullptr;
  void* (*listAt)(void* value, size_t index) = nullptr;

  // kRecord: the record's declared fields.
  const std::vector<FieldDesc>& (*recordFields)() = nullptr;

  // kCustom: defined in the one .cpp of the type's module that reads JSON.
  const CustomFieldCodec* custom = nullptr;
};

/// The integer value of an enum field's value at `value`.
int64_t EnumValue(const ValueType& type, const void* value);
/// Stores `number` (one of the enum's values) into the enum at `value`.
void SetEnumValue(const ValueType& type, void* value, int64_t number);

/// How member type M is described and copied. Specialise it for a new kind of field value:
/// `static constexpr ValueType kType` and `static void Copy(M&, const M&, const CopyContext&)`.
template <class M, class Enable = void>
struct FieldKind;

/// The value type of member type M.
template <class M>
constexpr const ValueType& ValueTypeOf() {
  return FieldKind<M>::kType;
}

namespace detail {
// Owner pointers are passed as void*; components arrive as Component* so that fields declared
// on a base class are reached through a proper static_cast.
template <class Owner>
Owner* OwnerCast(void* p) {
  if constexpr (std::is_base_of_v<Component, Owner>) {
    return static_cast<Owner*>(static_cast<Component*>(p));
  } else {
    return static_cast<Owner*>(p);
  }
}
template <class Owner>
const Owner* OwnerCast(const void* p) {
  return OwnerCast<Owner>(const_cast<void*>(p));
}
}  // namespace detail

/// One declared field: its name, its value type and the member's place in its owner (a
/// component, passed as Component*, or a record).
struct FieldDesc {
  std::string name;
  const ValueType* type = nullptr;

  template <class Owner, class M>
  static FieldDesc Member(std::string name, M Owner::*member) {
    FieldDesc f;
    f.name = std::move(name);
    f.type = &ValueTypeOf<M>();
    f.address_ = &AddressOf<Owner, M>;
    f.copy_ = &CopyMember<Owner, M>;
    static_assert(sizeof member <= sizeof f.member_ && std::is_trivially_copyable_v<decltype(member)>);
    std::memcpy(f.member_, &member, sizeof member);
    return f;
  }

  /// The field's value inside `owner`.
  void* Address(void* owner) const { return address_(*this, owner); }
  const void* Address(const void* owner) const { return address_(*this, const_cast<void*>(owner)); }
  /// Copies the field from `src` to `dst` (same class), references remapped by `ctx`.
  void Copy(void* dst, const void* src, const CopyContext& ctx) const { copy_(*this, dst, src, ctx); }

 private:
  template <class Owner, class M>
  M Owner::*MemberPointer() const {
    M Owner::*member;
    std::memcpy(&member, member_, sizeof member);
    return member;
  }
  template <class Owner, class M>
  static void* AddressOf(const FieldDesc& f, void* owner) {
    return &(detail::OwnerCast<Owner>(owner)->*f.MemberPointer<Owner, M>());
  }
  template <class Owner, class M>
  static void CopyMember(const FieldDesc& f, void* dst, const void* src, const CopyContext& ctx) {
    const auto member = f.MemberPointer<Owner, M>();
    FieldKind<M>::Copy(detail::OwnerCast<Owner>(dst)->*member, detail::OwnerCast<Owner>(src)->*member, ctx);
  }

  void* (*address_)(const FieldDesc&, void*) = nullptr;
  void (*copy_)(const FieldDesc&, void*, const void*, const CopyContext&) = nullptr;
  alignas(std::ptrdiff_t) unsigned char member_[sizeof(std::ptrdiff_t)] = {};  // the M Owner::*
};

/// Collects the field declarations of a record type (a plain struct nested in components).
template <class T>
class RecordBuilder {
 public:
  explicit RecordBuilder(std::vector<FieldDesc>& out) : out_(out) {}
  template <class M>
  RecordBuilder& Field(std::string name, M T::*member) {
    out_.push_back(FieldDesc::Member<T, M>(std::move(name), member));
    return *this;
  }

 private:
  std::vector<FieldDesc>& out_;
};

/// A record type is a non-component struct with `static void Describe(RecordBuilder<T>&)`.
template <class T>
concept Record = !std::is_base_of_v<Component, T> && requires(RecordBuilder<T>& b) { T::Describe(b); };

/// The fields of record type T, built once.
template <Record T>
const std::vector<FieldDesc>& RecordFields() {
  static const std::vector<FieldDesc> fields = [] {
    std::vector<FieldDesc> f;
    RecordBuilder<T> b(f);
    T::Describe(b);
    return f;
  }();
  return fields;
}

/// Names of an enum's values, declared once with TF_ENUM_NAMES; values count from 0.
template <class E>
struct EnumNames;

#define TF_ENUM_NAMES(Enum, ...)                                      \
  template <>                                                         \
  struct tf::EnumNames<Enum> {                                        \
    static constexpr const char* kNames[] = {__VA_ARGS__};            \
    static constexpr int kCount = sizeof(kNames) / sizeof(kNames[0]); \
  }

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::kCount; };

// --- The built-in kinds -------------------------------------------------------------------------

/// Kinds whose copy is a plain assignment.
template <class M, ValueKind K>
struct AssignedKind {
  static constexpr ValueType kType{.kind = K};
  static void Copy(M& d, const M& s, const CopyContext&) { d = s; }
};

template <>
struct FieldKind<bool> : AssignedKind<bool, ValueKind::kBool> {};
template <>
struct FieldKind<std::string> : AssignedKind<std::string, ValueKind::kString> {};
template <>
struct FieldKind<Vec2> : AssignedKind<Vec2, ValueKind::kVec2> {};
template <>
struct FieldKind<Vec3> : AssignedKind<Vec3, ValueKind::kVec3> {};
template <>
struct FieldKind<Vec4> : AssignedKind<Vec4, ValueKind::kVec4> {};
/// Colours read as [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldKind<Color> : AssignedKind<Color, ValueKind::kColor> {};
template <>
struct FieldKind<TemplateRef> : AssignedKind<TemplateRef, ValueKind::kTemplateRef> {};
template <>
struct FieldKind<AssetRef> : AssignedKind<AssetRef, ValueKind::kAssetRef> {};

namespace detail {
template <class I>
constexpr ValueKind WholeKind() {
  constexpr bool s = std::is_signed_v<I>;
  static_assert(sizeof(I) == 1 || sizeof(I) == 2 || sizeof(I) == 4 || sizeof(I) == 8);
  switch (sizeof(I)) {
    case 1: return s ? ValueKind::kInt8 : ValueKind::kUInt8;
    case 2: return s ? ValueKind::kInt16 : ValueKind::kUInt16;
    case 4: return s ? ValueKind::kInt32 : ValueKind::kUInt32;
    default: return s ? ValueKind::kInt64 : ValueKind::kUInt64;
  }
}
}  // namespace detail

/// Whole numbers take integers or whole floats (3.0) within the type's range.
template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
struct FieldKind<I> : AssignedKind<I, detail::WholeKind<I>()> {};

template <class F>
  requires(std::is_same_v<F, float> || std::is_same_v<F, double>)
struct FieldKind<F> : AssignedKind<F, std::is_same_v<F, float> ? ValueKind::kFloat : ValueKind::kDouble> {};

template <NamedEnum E>
struct FieldKind<E> {
  static constexpr ValueType kType{.kind = ValueKind::kEnum,
                                   .enumNames = EnumNames<E>::kNames,
                                   .enumCount = EnumNames<E>::kCount,
                                   .enumBytes = sizeof(E),
                                   .enumSigned = std::is_signed_v<std::underlying_type_t<E>>};
  static void Copy(E& d, const E& s, const CopyContext&) { d = s; }
};

/// Object references are paths in the same file ("Root/Child", "." for a template's root).
template <>
struct FieldKind<ObjectRef> {
  static constexpr ValueType kType{.kind = ValueKind::kObjectRef};
  static void Copy(ObjectRef& d, const ObjectRef& s, const CopyContext& ctx) { d = ctx.MapObject(s.Get()); }
};

/// Component references are "path#Type" (the first component of that type on the object);
/// "path" alone names the first component of the field's type.
template <class T>
  requires std::is_base_of_v<Component, T>
struct FieldKind<Ref<T>> {
  static void Set(void* value, Component* c) { *static_cast<Ref<T>*>(value) = static_cast<T*>(c); }
  static Component* Get(const void* value) { return static_cast<const Ref<T>*>(value)->Get(); }
  static constexpr ValueType kType{
      .kind = ValueKind::kComponentRef, .refClass = &T::StaticType, .setComponent = &Set, .getComponent = &Get};
  static void Copy(Ref<T>& d, const Ref<T>& s, const CopyContext& ctx) {
    d = static_cast<T*>(ctx.MapComponent(s.Get()));
  }
};

/// The list operations of a std::vector<T> that `Holder::Items(value)` reaches from a value's
/// address: the vector itself, or one a wrapper type holds (a click event's calls).
template <class T, class Holder>
struct ListAccess {
  static_assert(!std::is_same_v<T, bool>, "a list of bools has no element addresses");
  static size_t Size(const void* v) { return Holder::Items(const_cast<void*>(v)).size(); }
  static void Reset(void* v, size_t n) {
    std::vector<T>& items = Holder::Items(v);
    items.clear();
    items.resize(n);
  }
  static void* At(void* v, size_t i) { return &Holder::Items(v)[i]; }
  static constexpr ValueType kType{.kind = ValueKind::kList,
                                   .element = &ValueTypeOf<T>(),
                                   .listSize = &Size,
                                   .listReset = &Reset,
                                   .listAt = &At};
};

namespace detail {
template <class T>
struct VectorItems {
  static std::vector<T>& Items(void* v) { return *static_cast<std::vector<T>*>(v); }
};
}  // namespace detail

template <class T>
struct FieldKind<std::vector<T>> {
  static constexpr ValueType kType = ListAccess<T, detail::VectorItems<T>>::kType;
  static void Copy(std::vector<T>& d, const std::vector<T>& s, const CopyContext& ctx) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldKind<T>::Copy(d[i], s[i], ctx);
  }
};

template <Record T>
struct FieldKind<T> {
  static constexpr ValueType kType{.kind = ValueKind::kRecord, .recordFields = &RecordFields<T>};
  static void Copy(T& d, const T& s, const CopyContext& ctx) {
    for (const FieldDesc& f : RecordFields<T>()) f.Copy(&d, &s, ctx);
  }
};

}  // namespace tf
