#pragma once
// Declared fields as JSON, the scene-file format of docs/content.md: one reader and one writer
// per value kind, driven by the field descriptions of engine/core/reflect.h. The scene loader and
// the debug dump use these; nothing below engine/scene needs JSON.

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/reflect.h"

namespace tf {

using Json = nlohmann::json;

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

/// Names objects for the debug dump.
class WriteContext {
 public:
  virtual ~WriteContext() = default;
  virtual std::string PathOf(const GameObject* object) const = 0;
};

/// The JSON reader and writer of a ValueKind::kCustom type, defined in one .cpp of its module.
struct CustomFieldCodec {
  void (*read)(const Json& v, void* value, LoadContext& ctx);
  Json (*write)(const void* value, const WriteContext& ctx);
};

/// Reads `v` into the value of type `type` at `value`; on an error the value keeps what it held.
void ReadValue(const ValueType& type, const Json& v, void* value, LoadContext& ctx);
/// The JSON of the value of type `type` at `value`.
Json WriteValue(const ValueType& type, const void* value, const WriteContext& ctx);

template <class M>
void ReadValue(const Json& v, M& out, LoadContext& ctx) {
  ReadValue(ValueTypeOf<M>(), v, &out, ctx);
}
template <class M>
Json WriteValue(const M& value, const WriteContext& ctx) {
  return WriteValue(ValueTypeOf<M>(), &value, ctx);
}

/// A declared field of `owner` (a Component* for component fields).
void ReadField(const FieldDesc& field, const Json& v, void* owner, LoadContext& ctx);
Json WriteField(const FieldDesc& field, const void* owner, const WriteContext& ctx);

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
/// "expected <expected>, found <kind> <value>".
void TypeError(LoadContext& ctx, const char* expected, const Json& got);

/// Whether the JSON number `v` is finite and within float type F's range (converting one that
/// is not is undefined behaviour).
template <class F>
bool FitsFloat(const Json& v) {
  const double d = v.get<double>();
  return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<F>::max());
}

/// The whole number `v` converted to integer type I, or false when I cannot hold it exactly.
/// Comparisons are made in 64 bits so that no value wraps on the way.
template <class I>
bool FitsWhole(const Json& v, I& out) {
  using L = std::numeric_limits<I>;
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(L::max())) return false;
    out = static_cast<I>(u);
    return true;
  }
  if (v.is_number_integer()) {
    const int64_t i = v.get<int64_t>();
    if constexpr (L::is_signed) {
      if (i < static_cast<int64_t>(L::min()) || i > static_cast<int64_t>(L::max())) return false;
    } else {
      if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(L::max())) return false;
    }
    out = static_cast<I>(i);
    return true;
  }
  // A float with a whole value: I's range is [min, 2^digits), both ends exact in a double.
  const double d = v.get<double>();
  if (!(d >= static_cast<double>(L::min()) && d < std::ldexp(1.0, L::digits))) return false;
  out = static_cast<I>(d);
  return true;
}
}  // namespace detail

}  // namespace tf
