/*
 * Converts field values between JSON and C++, with one Codec specialisation per kind of field,
 * each offering Read, Write and Copy. MemberField ties a codec to a member of a class, and lists
 * and records call further codecs for what they hold, so nested data is handled by recursion. A
 * plain value of the wrong kind or out of range is reported through LoadContext and the target
 * keeps what it had. Object and component paths are handed to LoadContext together with the
 * address of the reference, so that reference must stay in place until it is filled in.
 */
#pragma once
// The field kinds scene files can hold: bool, whole numbers, floats, text, 2/3/4-vectors, colours,
// enums (by name or value), object and component handles, template and asset references, lists
// of any of these, and records (plain structs with their own Describe).

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/content_limits.h"
#include "engine/core/reflect.h"

namespace tf {

namespace detail {
// Binds a member pointer to the codec of the member's type, so code that knows only FieldAccess
// can handle the field through a void pointer. The pointer passed in must lead to an Owner, since
// nothing here checks it at run time.
template <class Owner, class M>
class MemberField final : public FieldAccess {
 public:
  explicit MemberField(M Owner::*member) : member_(member) {}
  void Read(const Json& value, void* owner, LoadContext& ctx) const override {
    Codec<M>::Read(value, OwnerCast<Owner>(owner)->*member_, ctx);
  }
  Json Write(const void* owner, const WriteContext& ctx) const override {
    return Codec<M>::Write(OwnerCast<Owner>(owner)->*member_, ctx);
  }
  void Copy(void* dst, const void* src, const CopyContext& ctx) const override {
    Codec<M>::Copy(OwnerCast<Owner>(dst)->*member_, OwnerCast<Owner>(src)->*member_, ctx);
  }

 private:
  M Owner::*member_;
};

std::string JsonKind(const Json& v);
void TypeError(LoadContext& ctx, const char* expected, const Json& got);
/// "number out of range for this field (range): value".
void RangeError(LoadContext& ctx, const Json& got, const std::string& range);

/// Whether the JSON number `v` is finite and within float type F's range (converting one that
/// is not is undefined behaviour).
template <class F>
bool FitsFloat(const Json& v) {
  const double d = v.get<double>();
  // With F = float the limit is about 3.4e38, so 1e39 is refused although it is a finite double.
  return std::isfinite(d) && std::fabs(d) <= static_cast<double>(std::numeric_limits<F>::max());
}
std::string FloatRangeText(double max);
template <class F>
std::string FloatRange() {
  return FloatRangeText(static_cast<double>(std::numeric_limits<F>::max()));
}

/// The whole number `v` converted to integer type I, or false when I cannot hold it exactly.
/// Comparisons are made in 64 bits so that no value wraps on the way.
template <class I>
bool FitsWhole(const Json& v, I& out) {
  using L = std::numeric_limits<I>;
  // Unsigned values are tested first because is_number_integer() is true for them too, and reading
  // one above the int64_t maximum as signed would turn it negative.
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
      // The sign is tested before the cast to uint64_t, which would turn -1 into the largest
      // 64-bit value.
      if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(L::max())) return false;
    }
    out = static_cast<I>(i);
    return true;
  }
  // A float with a whole value: I's range is [min, 2^digits), both ends exact in a double.
  const double d = v.get<double>();
  // For int32_t, digits is 31, so 2147483647.0 passes and 2147483648.0 does not. The upper test is
  // a strict one against the power of two because the maximum of a 64-bit type has no exact double
  // and would round up to a value that does not fit. Written as a negated "in range", the test
  // also refuses NaN.
  if (!(d >= static_cast<double>(L::min()) && d < std::ldexp(1.0, L::digits))) return false;
  out = static_cast<I>(d);
  return true;
}
template <class I>
std::string WholeRange() {
  using L = std::numeric_limits<I>;
  // An int8_t gives "-128..127" and a uint8_t gives "0..255".
  if constexpr (L::is_signed) return std::to_string(static_cast<int64_t>(L::min())) + ".." + std::to_string(static_cast<int64_t>(L::max()));
  else return "0.." + std::to_string(static_cast<uint64_t>(L::max()));
}
bool ReadFloats(const Json& v, float* out, int n, LoadContext& ctx, const char* what);
Json WriteFloats(const float* v, int n);
}  // namespace detail

template <>
struct Codec<bool> {
  static void Read(const Json& v, bool& out, LoadContext& ctx) {
    // There is no conversion from numbers: 0 and 1 are reported as the wrong kind.
    if (v.is_boolean()) out = v.get<bool>();
    else detail::TypeError(ctx, "true or false", v);
  }
  static Json Write(const bool& v, const WriteContext&) { return v; }
  static void Copy(bool& d, const bool& s, const CopyContext&) { d = s; }
};

template <class I>
  requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
struct Codec<I> {
  static void Read(const Json& v, I& out, LoadContext& ctx) {
    // 3 and 3.0 are both whole; 2.5 is not, and neither is an infinity.
    const bool whole = v.is_number_integer() || (v.is_number_float() && std::isfinite(v.get<double>()) &&
                                                 std::floor(v.get<double>()) == v.get<double>());
    if (!whole) {
      detail::TypeError(ctx, "a whole number", v);
      return;
    }
    I value{};
    // For a uint8_t field, 300 is whole but too large, so it is reported with the range 0..255,
    // while 2.5 was already turned away above as the wrong kind.
    if (detail::FitsWhole(v, value)) out = value;
    else detail::RangeError(ctx, v, detail::WholeRange<I>());
  }
  static Json Write(const I& v, const WriteContext&) { return v; }
  static void Copy(I& d, const I& s, const CopyContext&) { d = s; }
};

template <class F>
  requires std::is_floating_point_v<F>
struct Codec<F> {
  static void Read(const Json& v, F& out, LoadContext& ctx) {
    if (!v.is_number()) detail::TypeError(ctx, "a number", v);
    else if (!detail::FitsFloat<F>(v)) detail::RangeError(ctx, v, detail::FloatRange<F>());
    else out = static_cast<F>(v.get<double>());
  }
  static Json Write(const F& v, const WriteContext&) { return v; }
  static void Copy(F& d, const F& s, const CopyContext&) { d = s; }
};

template <>
struct Codec<std::string> {
  static void Read(const Json& v, std::string& out, LoadContext& ctx) {
    if (v.is_string()) out = v.get<std::string>();
    else detail::TypeError(ctx, "a text", v);
  }
  static Json Write(const std::string& v, const WriteContext&) { return v; }
  static void Copy(std::string& d, const std::string& s, const CopyContext&) { d = s; }
};

template <int N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static void Read(const Json& v, V& out, LoadContext& ctx) {
    V tmp;
    // Read into tmp first, so a list that fails partway cannot leave the vector half changed.
    if (detail::ReadFloats(v, &tmp[0], N, ctx, N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[x, y, z, w]")) out = tmp;
  }
  static Json Write(const V& v, const WriteContext&) { return detail::WriteFloats(&v[0], N); }
  static void Copy(V& d, const V& s, const CopyContext&) { d = s; }
};

/// Colours read as [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct Codec<Color> {
  static void Read(const Json& v, Color& out, LoadContext& ctx);
  static Json Write(const Color& v, const WriteContext&);
  static void Copy(Color& d, const Color& s, const CopyContext&) { d = s; }
};

template <NamedEnum E>
struct Codec<E> {
  static void Read(const Json& v, E& out, LoadContext& ctx) {
    using N = EnumNames<E>;
    if (v.is_string()) {
      // The position in kNames is the enumerator's value, so the enumerators must count up from 0
      // in the order of the names: a text equal to kNames[2] becomes the enumerator with value 2.
      // The match is exact, including case.
      for (int i = 0; i < N::kCount; ++i)
        if (v.get<std::string>() == N::kNames[i]) {
          out = static_cast<E>(i);
          return;
        }
      ctx.Error("unknown value " + QuoteValue(v) + " for this enumeration");
    } else if (v.is_number_integer()) {
      int i = 0;
      // FitsWhole runs first because i is only set when it succeeds. Only JSON integers get here;
      // 1.0 is a float and ends in the type error below, unlike in the integer codec.
      if (!detail::FitsWhole(v, i) || i < 0 || i >= N::kCount) ctx.Error("enumeration value out of range: " + QuoteValue(v));
      else out = static_cast<E>(i);
    } else {
      detail::TypeError(ctx, "an enumeration name or number", v);
    }
  }
  static Json Write(const E& v, const WriteContext&) {
    const int i = static_cast<int>(v);
    // The range is checked before indexing kNames; a value without a name is written as its
    // number.
    return i >= 0 && i < EnumNames<E>::kCount ? Json(EnumNames<E>::kNames[i]) : Json(i);
  }
  static void Copy(E& d, const E& s, const CopyContext&) { d = s; }
};

/// Object references are paths in the same file ("Root/Child", "." for a template's root).
template <>
struct Codec<ObjectRef> {
  static void Read(const Json& v, ObjectRef& out, LoadContext& ctx) {
    // Null and the empty text both mean "no object", and clear the reference at once instead of
    // deferring it.
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) out.Reset();
    else if (v.is_string()) ctx.DeferObject(&out, v.get<std::string>());
    else detail::TypeError(ctx, "an object path", v);
  }
  static Json Write(const ObjectRef& v, const WriteContext& ctx) { return v ? Json(ctx.PathOf(v.Get())) : Json(); }
  // The target goes through the context rather than being assigned directly, so the context
  // decides which object the copy refers to.
  static void Copy(ObjectRef& d, const ObjectRef& s, const CopyContext& ctx) { d = ctx.MapObject(s.Get()); }
};

/// Component references are "path#Type" (the first component of that type on the object);
/// "path" alone names the first component of the field's type.
template <class T>
  requires std::is_base_of_v<Component, T>
struct Codec<Ref<T>> {
  static void Read(const Json& v, Ref<T>& out, LoadContext& ctx) {
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
      out.Reset();
    } else if (v.is_string()) {
      // The slot travels as a void pointer, and the lambda, which captures nothing, restores its
      // type. Its static_cast checks nothing at run time, so the component found must be a T or
      // null; T::StaticType() is passed along to say which class is wanted.
      ctx.DeferComponent(&out, T::StaticType(), v.get<std::string>(), [](void* slot, Component* found) {
        *static_cast<Ref<T>*>(slot) = static_cast<T*>(found);
      });
    } else {
      detail::TypeError(ctx, "a component path", v);
    }
  }
  static Json Write(const Ref<T>& v, const WriteContext& ctx) {
    // Type() is virtual, so the name written is that of the component's actual class, which may be
    // derived from T.
    return v ? Json(ctx.PathOf(&v->gameObject()) + "#" + v->Type().name) : Json();
  }
  static void Copy(Ref<T>& d, const Ref<T>& s, const CopyContext& ctx) {
    // The cast is unchecked: the mapped component must be a T, as the source was, or null.
    d = static_cast<T*>(ctx.MapComponent(s.Get()));
  }
};

template <>
struct Codec<TemplateRef> {
  static void Read(const Json& v, TemplateRef& out, LoadContext& ctx) {
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) {
      out = {};
    } else if (v.is_string()) {
      // The name is stored next to the resolved prototype because Write uses the name alone.
      out.name = v.get<std::string>();
      out.prototype = ctx.ResolveTemplate(out.name);
    } else {
      detail::TypeError(ctx, "a template name", v);
    }
  }
  static Json Write(const TemplateRef& v, const WriteContext&) { return v.name.empty() ? Json() : Json(v.name); }
  static void Copy(TemplateRef& d, const TemplateRef& s, const CopyContext&) { d = s; }
};

template <>
struct Codec<AssetRef> {
  static void Read(const Json& v, AssetRef& out, LoadContext& ctx) {
    if (v.is_null()) out = {};
    else if (v.is_string()) out.name = v.get<std::string>();
    else detail::TypeError(ctx, "an asset name", v);
  }
  // An empty name is written as an empty text, not as null; Read turns either into an empty name.
  static Json Write(const AssetRef& v, const WriteContext&) { return v.name; }
  static void Copy(AssetRef& d, const AssetRef& s, const CopyContext&) { d = s; }
};

template <class T>
struct Codec<std::vector<T>> {
  static void Read(const Json& v, std::vector<T>& out, LoadContext& ctx) {
    if (!v.is_array()) {
      detail::TypeError(ctx, "a list", v);
      return;
    }
    // Checked before the list is touched: 4,096 elements are accepted, while 4,097 are refused
    // without allocating and the old contents stay.
    if (v.size() > content_limits::kMaxListLength) {
      ctx.Error("a list of " + std::to_string(v.size()) + " elements is longer than " +
                std::to_string(content_limits::kMaxListLength));
      return;
    }
    // Sized before any element is read, so deferred references keep stable addresses.
    out.clear();
    // Since the list was just cleared, each element is built anew, and one whose value cannot be
    // read keeps its default rather than an old entry.
    out.resize(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
      // The third element is pushed as "[2]"; each push needs its pop, or later fields would be
      // reported under this element.
      ctx.PushField("[" + std::to_string(i) + "]");
      Codec<T>::Read(v[i], out[i], ctx);
      ctx.PopField();
    }
  }
  static Json Write(const std::vector<T>& v, const WriteContext& ctx) {
    Json a = Json::array();
    for (const T& e : v) a.push_back(Codec<T>::Write(e, ctx));
    return a;
  }
  static void Copy(std::vector<T>& d, const std::vector<T>& s, const CopyContext& ctx) {
    // Sized up front for the same reason as in Read: no element moves while the others are copied.
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) Codec<T>::Copy(d[i], s[i], ctx);
  }
};

template <Record T>
struct Codec<T> {
  static void Read(const Json& v, T& out, LoadContext& ctx) {
    if (!v.is_object()) {
      detail::TypeError(ctx, "a record", v);
      return;
    }
    // The field list of T drives reading, writing and copying alike, so a member its Describe
    // leaves out is skipped by all three.
    ReadFields({&RecordFields<T>()}, v, &out, ctx);
  }
  static Json Write(const T& v, const WriteContext& ctx) {
    Json o = Json::object();
    for (const FieldDesc& f : RecordFields<T>()) o[f.name] = f.access->Write(&v, ctx);
    return o;
  }
  static void Copy(T& d, const T& s, const CopyContext& ctx) {
    for (const FieldDesc& f : RecordFields<T>()) f.access->Copy(&d, &s, ctx);
  }
};

}  // namespace tf
