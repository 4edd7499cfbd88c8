/*
 * Converts values described by ValueType and FieldDesc to and from JSON. ReadFields matches the
 * keys of a JSON object to declared fields, and ReadValue picks a reader by kind, which checks the
 * JSON and stores through an untyped pointer; lists and records lead back into the same functions.
 * Problems go to the LoadContext with the current field path, and reading carries on. Object and
 * component references are handed to the context with the address of their slot, which must not
 * move until they are resolved. WriteValue follows the same kinds in the other direction.
 */
#include "engine/scene/field_codec.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/component.h"
#include "engine/core/content_limits.h"
#include "engine/core/game_object.h"

namespace tf {

// Remembers the old length of the path and appends one part, with a dot before it unless the path
// is empty or the part starts with '['. Pushing "quests", "[3]" and "target" gives
// "quests[3].target" and the marks 0, 6 and 9.
void LoadContext::PushField(std::string_view name) {
  fieldMarks_.push_back(fieldPath_.size());
  if (!fieldPath_.empty() && (name.empty() || name.front() != '[')) fieldPath_ += '.';
  fieldPath_ += name;
}

// Cuts the path back to the length noted by the matching PushField. Pushes and pops must pair up
// in reverse order; a pop without a push would read from an empty vector.
void LoadContext::PopField() {
  fieldPath_.resize(fieldMarks_.back());
  fieldMarks_.pop_back();
}

// --- Quoting content in error lines ------------------------------------------------------------

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest prefix of `text` of at most `n` bytes that ends on a character boundary.
std::string_view Utf8Prefix(std::string_view text, size_t n) {
  // Past this test n is a valid index and text[n] is the first byte left out. If that byte
  // continues a character, cutting here would split it, so the cut moves back to where the
  // character starts.
  if (n >= text.size()) return text;
  while (n > 0 && IsContinuationByte(text[n])) --n;
  return text.substr(0, n);
}

// Appends `text` as a JSON string, taking one byte past the room so that a text that is cut
// always overflows and gets its "...".
void AppendText(std::string_view text, std::string& out, size_t limit) {
  const std::string_view prefix = Utf8Prefix(text, limit - out.size() + 1);
  // With the replace handler, invalid UTF-8 in a file comes out as U+FFFD; the default handler
  // would throw from dump.
  out += Json(std::string(prefix)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Appends the JSON text of `v` to `out` and stops soon after `out` passes `limit`. Every level
// writes its bracket before going down, so the recursion is at most `limit` + 1 deep.
void AppendBounded(const Json& v, std::string& out, size_t limit) {
  if (out.size() > limit) return;
  switch (v.type()) {
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const Json& e : v) {
        // Returning here leaves brackets unclosed. The text is over the limit by then, so
        // QuoteValue cuts it and adds "...".
        if (out.size() > limit) return;
        if (!first) out += ',';
        first = false;
        AppendBounded(e, out, limit);
      }
      out += ']';
      return;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (auto it = v.begin(); it != v.end(); ++it) {
        if (out.size() > limit) return;
        if (!first) out += ',';
        first = false;
        AppendText(it.key(), out, limit);
        out += ':';
        AppendBounded(it.value(), out, limit);
      }
      out += '}';
      return;
    }
    case Json::value_t::string:
      AppendText(v.get_ref<const std::string&>(), out, limit);
      return;
    case Json::value_t::number_float: {
      const double d = v.get<double>();
      // dump would write null for NaN and the infinities, so they are spelled out to keep the
      // error line useful.
      if (std::isnan(d)) out += "NaN";
      else if (std::isinf(d)) out += d > 0 ? "Infinity" : "-Infinity";
      else out += v.dump();
      return;
    }
    default:
      out += v.dump();  // null, booleans and whole numbers are short
      return;
  }
}

}  // namespace

// Each control character is replaced by one byte, so a result shorter than the text means that it
// was cut. The limit counts bytes, and the "..." comes on top of it: a limit of 200 can give 203.
std::string ShortText(std::string_view text, size_t maxChars) {
  std::string out(Utf8Prefix(text, maxChars));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  if (out.size() < text.size()) out += "...";
  return out;
}

// AppendBounded may run a little past kLimit, and that excess is the sign to cut. The result is at
// most kLimit bytes plus "...".
std::string QuoteValue(const Json& value) {
  constexpr size_t kLimit = content_limits::kQuotedChars;
  std::string out;
  AppendBounded(value, out, kLimit);
  if (out.size() <= kLimit) return out;
  out = std::string(Utf8Prefix(out, kLimit));
  out += "...";
  return out;
}

// --- Errors ------------------------------------------------------------------------------------

namespace {

std::string JsonKind(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::string: return "a text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float: return "a number";
    default: return "a whole number";
  }
}

/// "number out of range for this field (range): value".
void RangeError(LoadContext& ctx, const Json& got, const std::string& range) {
  ctx.Error("number out of range for this field (" + range + "): " + QuoteValue(got));
}

// The lowest value of a floating type is -max; numeric_limits::min is its smallest positive normal
// number, hence the negated max.
template <class F>
std::string FloatRange() {
  char text[64];
  const double max = static_cast<double>(std::numeric_limits<F>::max());
  std::snprintf(text, sizeof text, "%g..%g", -max, max);
  return text;
}

template <class I>
std::string WholeRange() {
  using L = std::numeric_limits<I>;
  if constexpr (L::is_signed) return std::to_string(static_cast<int64_t>(L::min())) + ".." + std::to_string(static_cast<int64_t>(L::max()));
  else return "0.." + std::to_string(static_cast<uint64_t>(L::max()));
}

}  // namespace

void detail::TypeError(LoadContext& ctx, const char* expected, const Json& got) {
  ctx.Error(std::string("expected ") + expected + ", found " + JsonKind(got) + " " + QuoteValue(got));
}

// --- Readers of each kind ----------------------------------------------------------------------

namespace {

using detail::TypeError;

template <class I>
void ReadWhole(const Json& v, void* value, LoadContext& ctx) {
  // 3 and 3.0 are both whole; 2.5 is not, and neither is an infinity.
  const bool whole = v.is_number_integer() || (v.is_number_float() && std::isfinite(v.get<double>()) &&
                                               std::floor(v.get<double>()) == v.get<double>());
  if (!whole) {
    TypeError(ctx, "a whole number", v);
    return;
  }
  I number{};
  if (detail::FitsWhole(v, number)) *static_cast<I*>(value) = number;
  else RangeError(ctx, v, WholeRange<I>());
}

template <class F>
void ReadFloat(const Json& v, void* value, LoadContext& ctx) {
  // The kind is tested first because FitsFloat reads v as a double, which the JSON library answers
  // with an exception for a text or a list.
  if (!v.is_number()) TypeError(ctx, "a number", v);
  else if (!detail::FitsFloat<F>(v)) RangeError(ctx, v, FloatRange<F>());
  else *static_cast<F*>(value) = static_cast<F>(v.get<double>());
}

// Fills out from a list of exactly n numbers. It writes as it goes, so after a failure the first
// elements may already be changed; the callers pass a temporary and copy it only on true. A wrong
// kind blames the whole list, a range error the element, as in "position[1]".
bool ReadFloats(const Json& v, float* out, int n, LoadContext& ctx, const char* what) {
  if (!v.is_array() || static_cast<int>(v.size()) != n) {
    TypeError(ctx, what, v);
    return false;
  }
  for (int i = 0; i < n; ++i) {
    if (!v[i].is_number()) {
      TypeError(ctx, what, v);
      return false;
    }
    if (!detail::FitsFloat<float>(v[i])) {
      ctx.PushField("[" + std::to_string(i) + "]");
      RangeError(ctx, v[i], FloatRange<float>());
      ctx.PopField();
      return false;
    }
    out[i] = static_cast<float>(v[i].get<double>());
  }
  return true;
}

template <int N>
void ReadVector(const Json& v, void* value, LoadContext& ctx) {
  using V = glm::vec<N, float, glm::defaultp>;
  V tmp;
  if (ReadFloats(v, &tmp[0], N, ctx, N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[x, y, z, w]"))
    *static_cast<V*>(value) = tmp;
}

// Accepts "#rrggbb", "#rrggbbaa" or a list of three or four numbers. Hex pairs are divided by 255,
// so "#ff8000" gives 1, about 0.502, 0 and alpha 1; list numbers are taken as they are and may
// exceed 1.
void ReadColor(const Json& v, Color& out, LoadContext& ctx) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The size picks the form, since sscanf alone would accept more text after the last pair.
    const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
                    (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
    if (!ok) {
      TypeError(ctx, "a colour \"#rrggbb\"", v);
      return;
    }
    out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return;
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    // Starts opaque, so a list of three numbers keeps alpha 1.
    float c[4] = {1, 1, 1, 1};
    if (ReadFloats(v, c, static_cast<int>(v.size()), ctx, "[r, g, b, a]")) out = {c[0], c[1], c[2], c[3]};
    return;
  }
  TypeError(ctx, "a colour [r, g, b, a] or \"#rrggbb\"", v);
}

// A name is matched exactly, case included, and turned into its index in enumNames; an integer is
// taken as that index. With four names, 3 is accepted and 4 is reported.
void ReadEnum(const ValueType& type, const Json& v, void* value, LoadContext& ctx) {
  if (v.is_string()) {
    const std::string& name = v.get_ref<const std::string&>();
    for (int i = 0; i < type.enumCount; ++i)
      if (name == type.enumNames[i]) {
        SetEnumValue(type, value, i);
        return;
      }
    ctx.Error("unknown value " + QuoteValue(v) + " for this enumeration");
  } else if (v.is_number_integer()) {
    int i = 0;
    if (!detail::FitsWhole(v, i) || i < 0 || i >= type.enumCount) ctx.Error("enumeration value out of range: " + QuoteValue(v));
    else SetEnumValue(type, value, i);
  } else {
    TypeError(ctx, "an enumeration name or number", v);
  }
}

// Null and the empty text both mean no reference, so a file can clear a field without an error.
bool IsNoReference(const Json& v) { return v.is_null() || (v.is_string() && v.get_ref<const std::string&>().empty()); }

void ReadList(const ValueType& type, const Json& v, void* value, LoadContext& ctx) {
  if (!v.is_array()) {
    TypeError(ctx, "a list", v);
    return;
  }
  // Checked before listReset, so an oversized list causes no allocation and the field keeps its
  // old elements.
  if (v.size() > content_limits::kMaxListLength) {
    ctx.Error("a list of " + std::to_string(v.size()) + " elements is longer than " +
              std::to_string(content_limits::kMaxListLength));
    return;
  }
  // Sized before any element is read, so deferred references keep stable addresses.
  type.listReset(value, v.size());
  // A bad element is reported with its index and the ones after it are still read.
  for (size_t i = 0; i < v.size(); ++i) {
    ctx.PushField("[" + std::to_string(i) + "]");
    ReadValue(*type.element, v[i], type.listAt(value, i), ctx);
    ctx.PopField();
  }
}

}  // namespace

void ReadValue(const ValueType& type, const Json& v, void* value, LoadContext& ctx) {
  switch (type.kind) {
    case ValueKind::kBool:
      if (v.is_boolean()) *static_cast<bool*>(value) = v.get<bool>();
      else TypeError(ctx, "true or false", v);
      return;
    case ValueKind::kInt8: return ReadWhole<int8_t>(v, value, ctx);
    case ValueKind::kInt16: return ReadWhole<int16_t>(v, value, ctx);
    case ValueKind::kInt32: return ReadWhole<int32_t>(v, value, ctx);
    case ValueKind::kInt64: return ReadWhole<int64_t>(v, value, ctx);
    case ValueKind::kUInt8: return ReadWhole<uint8_t>(v, value, ctx);
    case ValueKind::kUInt16: return ReadWhole<uint16_t>(v, value, ctx);
    case ValueKind::kUInt32: return ReadWhole<uint32_t>(v, value, ctx);
    case ValueKind::kUInt64: return ReadWhole<uint64_t>(v, value, ctx);
    case ValueKind::kFloat: return ReadFloat<float>(v, value, ctx);
    case ValueKind::kDouble: return ReadFloat<double>(v, value, ctx);
    case ValueKind::kString:
      if (v.is_string()) *static_cast<std::string*>(value) = v.get_ref<const std::string&>();
      else TypeError(ctx, "a text", v);
      return;
    case ValueKind::kVec2: return ReadVector<2>(v, value, ctx);
    case ValueKind::kVec3: return ReadVector<3>(v, value, ctx);
    case ValueKind::kVec4: return ReadVector<4>(v, value, ctx);
    case ValueKind::kColor: return ReadColor(v, *static_cast<Color*>(value), ctx);
    case ValueKind::kEnum: return ReadEnum(type, v, value, ctx);
    case ValueKind::kObjectRef: {
      auto& out = *static_cast<ObjectRef*>(value);
      // The target may stand later in the file, so the slot's address and the path are queued.
      // Until they are resolved the slot keeps its old value.
      if (IsNoReference(v)) out.Reset();
      else if (v.is_string()) ctx.DeferObject(&out, v.get<std::string>());
      else TypeError(ctx, "an object path", v);
      return;
    }
    case ValueKind::kComponentRef:
      // The slot's exact type is known only to the type description, so both clearing and the
      // later assignment go through its setComponent function.
      if (IsNoReference(v)) type.setComponent(value, nullptr);
      else if (v.is_string()) ctx.DeferComponent(value, type.refClass(), v.get<std::string>(), type.setComponent);
      else TypeError(ctx, "a component path", v);
      return;
    case ValueKind::kTemplateRef: {
      auto& out = *static_cast<TemplateRef*>(value);
      if (IsNoReference(v)) {
        out = {};
      } else if (v.is_string()) {
        // The name is kept even when no prototype is found, so WriteValue still shows what was
        // asked for.
        out.name = v.get<std::string>();
        out.prototype = ctx.ResolveTemplate(out.name);
      } else {
        TypeError(ctx, "a template name", v);
      }
      return;
    }
    case ValueKind::kAssetRef: {
      auto& out = *static_cast<AssetRef*>(value);
      if (v.is_null()) out = {};
      else if (v.is_string()) out.name = v.get<std::string>();
      else TypeError(ctx, "an asset name", v);
      return;
    }
    case ValueKind::kList: return ReadList(type, v, value, ctx);
    case ValueKind::kRecord:
      // The record's fields are read as a single layer with value as their owner. Keys the JSON
      // leaves out keep their present values.
      if (v.is_object()) ReadFields({&type.recordFields()}, v, value, ctx);
      else TypeError(ctx, "a record", v);
      return;
    case ValueKind::kCustom: return type.custom->read(v, value, ctx);
  }
}

// --- Writers of each kind ----------------------------------------------------------------------

namespace {

template <class T>
Json Plain(const void* value) {
  return *static_cast<const T*>(value);
}

Json WriteFloats(const float* v, int n) {
  Json a = Json::array();
  for (int i = 0; i < n; ++i) a.push_back(v[i]);
  return a;
}

}  // namespace

// Empty object, component and template references come out as null, which ReadValue accepts as no
// reference. An enumeration value without a name is written as a number instead of being dropped.
Json WriteValue(const ValueType& type, const void* value, const WriteContext& ctx) {
  switch (type.kind) {
    case ValueKind::kBool: return Plain<bool>(value);
    case ValueKind::kInt8: return Plain<int8_t>(value);
    case ValueKind::kInt16: return Plain<int16_t>(value);
    case ValueKind::kInt32: return Plain<int32_t>(value);
    case ValueKind::kInt64: return Plain<int64_t>(value);
    case ValueKind::kUInt8: return Plain<uint8_t>(value);
    case ValueKind::kUInt16: return Plain<uint16_t>(value);
    case ValueKind::kUInt32: return Plain<uint32_t>(value);
    case ValueKind::kUInt64: return Plain<uint64_t>(value);
    case ValueKind::kFloat: return Plain<float>(value);
    case ValueKind::kDouble: return Plain<double>(value);
    case ValueKind::kString: return Plain<std::string>(value);
    case ValueKind::kVec2: return WriteFloats(&(*static_cast<const Vec2*>(value))[0], 2);
    case ValueKind::kVec3: return WriteFloats(&(*static_cast<const Vec3*>(value))[0], 3);
    case ValueKind::kVec4: return WriteFloats(&(*static_cast<const Vec4*>(value))[0], 4);
    case ValueKind::kColor: {
      const Color& c = *static_cast<const Color*>(value);
      return Json::array({c.r, c.g, c.b, c.a});
    }
    case ValueKind::kEnum: {
      const int64_t i = EnumValue(type, value);
      return i >= 0 && i < type.enumCount ? Json(type.enumNames[i]) : Json(static_cast<int>(i));
    }
    case ValueKind::kObjectRef: {
      const ObjectRef& r = *static_cast<const ObjectRef*>(value);
      return r ? Json(ctx.PathOf(r.Get())) : Json();
    }
    case ValueKind::kComponentRef: {
      const Component* c = type.getComponent(value);
      // Written like "Dock/Crane#Motor", the form the scene loader splits at the '#'.
      return c ? Json(ctx.PathOf(&c->gameObject()) + "#" + c->Type().name) : Json();
    }
    case ValueKind::kTemplateRef: {
      const TemplateRef& t = *static_cast<const TemplateRef*>(value);
      return t.name.empty() ? Json() : Json(t.name);
    }
    case ValueKind::kAssetRef: return static_cast<const AssetRef*>(value)->name;
    case ValueKind::kList: {
      Json a = Json::array();
      void* list = const_cast<void*>(value);
      const size_t n = type.listSize(value);
      for (size_t i = 0; i < n; ++i) a.push_back(WriteValue(*type.element, type.listAt(list, i), ctx));
      return a;
    }
    case ValueKind::kRecord: {
      Json o = Json::object();
      for (const FieldDesc& f : type.recordFields()) o[f.name] = WriteField(f, value, ctx);
      return o;
    }
    case ValueKind::kCustom: return type.custom->write(value, ctx);
  }
  return Json();
}

// --- Fields ------------------------------------------------------------------------------------

void ReadField(const FieldDesc& field, const Json& v, void* owner, LoadContext& ctx) {
  ReadValue(*field.type, v, field.Address(owner), ctx);
}

Json WriteField(const FieldDesc& field, const void* owner, const WriteContext& ctx) {
  return WriteValue(*field.type, field.Address(owner), ctx);
}

// Walks the keys of the JSON rather than the declarations, so fields the file leaves out are
// untouched and unknown keys are noticed. One bad field does not stop the others.
void ReadFields(const std::vector<const std::vector<FieldDesc>*>& layers, const Json& fields, void* owner,
                LoadContext& ctx, std::initializer_list<std::string_view> skipKeys) {
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    if (std::find(skipKeys.begin(), skipKeys.end(), it.key()) != skipKeys.end()) continue;
    const FieldDesc* found = nullptr;
    // The search does not stop at the first match: when two layers declare the same name, the last
    // one wins.
    for (const auto* layer : layers)
      for (const FieldDesc& f : *layer)
        if (f.name == it.key()) found = &f;
    ctx.PushField(it.key());
    if (found) ReadField(*found, it.value(), owner, ctx);
    else ctx.Error("unknown field");
    ctx.PopField();
  }
}

}  // namespace tf
