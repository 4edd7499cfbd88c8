#pragma once
// Field reflection: each component class and record type declares its fields once, and the scene
// loader, the instantiation copy and the debug dump all go through that one declaration.

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace tf {

using Json = nlohmann::json;
class TypeInfo;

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

/// What the loader offers a field while it reads JSON.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  /// Records one error at the current file, object, component and field.
  virtual void Error(std::string_view message) = 0;
  /// Asks for an object reference to be resolved once every object of the file exists.
  virtual void DeferObject(ObjectRef* slot, std::string path) = 0;
  /// The same for a component reference; `assign` stores the found component into `slot`.
  virtual void DeferComponent(void* slot, const TypeInfo& type, std::string path,
                              void (*assign)(void* slot, Component* found)) = 0;
  /// The prototype of a template, loading it on first use; null (with an error) when missing.
  virtual GameObject* ResolveTemplate(std::string_view name) = 0;

  /// The dotted field path used in error lines ("quests[3].target").
  void PushField(std::string_view name);
  void PopField();
  const std::string& FieldPath() const { return fieldPath_; }

 private:
  std::string fieldPath_;
  std::vector<size_t> fieldMarks_;
};

/// Maps references that point into a copied tree onto the copy.
class CopyContext {
 public:
  virtual ~CopyContext() = default;
  virtual GameObject* MapObject(GameObject* original) const = 0;
  virtual Component* MapComponent(Component* original) const = 0;
};

/// Names objects for the debug dump.
class WriteContext {
 public:
  virtual ~WriteContext() = default;
  virtual std::string PathOf(const GameObject* object) const = 0;
};

/// How one value type is read from JSON, written to JSON and copied with remapping.
/// Specialise Codec<T> for a new field kind.
template <class T, class Enable = void>
struct Codec;

/// One declared field: its name and type-erased access to the member.
class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  virtual void Read(const Json& value, void* owner, LoadContext& ctx) const = 0;
  virtual Json Write(const void* owner, const WriteContext& ctx) const = 0;
  virtual void Copy(void* dst, const void* src, const CopyContext& ctx) const = 0;
};

struct FieldDesc {
  std::string name;
  std::unique_ptr<FieldAccess> access;
};

/// Applies a list of field declarations to a JSON object; unknown names are errors. Keys in
/// `skipKeys` belong to the caller (a component entry's "type" and "enabled").
void ReadFields(const std::vector<const std::vector<FieldDesc>*>& layers, const Json& fields,
                void* owner, LoadContext& ctx, std::initializer_list<std::string_view> skipKeys = {});

// Error lines quote content briefly: a file may hold a 50 MB text or a value nested thousands
// deep, and neither may be copied whole into a log line.

/// At most `maxChars` characters of `text` (whole UTF-8 characters), "..." when cut; control
/// characters show as '?' so a name cannot break a log line.
std::string ShortText(std::string_view text, size_t maxChars);
/// The JSON text of `value`, cut to content_limits::kQuotedChars; costs time and stack in
/// proportion to that prefix, not to the value.
std::string QuoteValue(const Json& value);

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

template <class Owner, class M>
class MemberField;  // defined in codecs.h, where JSON is complete
}  // namespace detail

/// Collects the field declarations of a record type (a plain struct nested in components).
template <class T>
class RecordBuilder {
 public:
  explicit RecordBuilder(std::vector<FieldDesc>& out) : out_(out) {}
  template <class M>
  RecordBuilder& Field(std::string name, M T::*member) {
    out_.push_back({std::move(name), std::make_unique<detail::MemberField<T, M>>(member)});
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

}  // namespace tf
