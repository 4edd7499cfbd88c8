#include "engine/core/codecs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/content_limits.h"

namespace tf {

void LoadContext::PushField(std::string_view name) {
  fieldMarks_.push_back(fieldPath_.size());
  if (!fieldPath_.empty() && (name.empty() || name.front() != '[')) fieldPath_ += '.';
  fieldPath_ += name;
}

void LoadContext::PopField() {
  fieldPath_.resize(fieldMarks_.back());
  fieldMarks_.pop_back();
}

void ReadFields(const std::vector<const std::vector<FieldDesc>*>& layers, const Json& fields, void* owner,
                LoadContext& ctx, std::initializer_list<std::string_view> skipKeys) {
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    if (std::find(skipKeys.begin(), skipKeys.end(), it.key()) != skipKeys.end()) continue;
    const FieldDesc* found = nullptr;
    for (const auto* layer : layers)
      for (const FieldDesc& f : *layer)
        if (f.name == it.key()) found = &f;
    ctx.PushField(it.key());
    if (found) found->access->Read(it.value(), owner, ctx);
    else ctx.Error("unknown field");
    ctx.PopField();
  }
}

namespace {

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The longest prefix of `text` of at most `n` bytes that ends on a character boundary.
std::string_view Utf8Prefix(std::string_view text, size_t n) {
  if (n >= text.size()) return text;
  while (n > 0 && IsContinuationByte(text[n])) --n;
  return text.substr(0, n);
}

// Appends `text` as a JSON string, taking one byte past the room so that a text that is cut
// always overflows and gets its "...".
void AppendText(std::string_view text, std::string& out, size_t limit) {
  const std::string_view prefix = Utf8Prefix(text, limit - out.size() + 1);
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

std::string ShortText(std::string_view text, size_t maxChars) {
  std::string out(Utf8Prefix(text, maxChars));
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  if (out.size() < text.size()) out += "...";
  return out;
}

std::string QuoteValue(const Json& value) {
  constexpr size_t kLimit = content_limits::kQuotedChars;
  std::string out;
  AppendBounded(value, out, kLimit);
  if (out.size() <= kLimit) return out;
  out = std::string(Utf8Prefix(out, kLimit));
  out += "...";
  return out;
}

namespace detail {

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

void TypeError(LoadContext& ctx, const char* expected, const Json& got) {
  ctx.Error(std::string("expected ") + expected + ", found " + JsonKind(got) + " " + QuoteValue(got));
}

void RangeError(LoadContext& ctx, const Json& got, const std::string& range) {
  ctx.Error("number out of range for this field (" + range + "): " + QuoteValue(got));
}

std::string FloatRangeText(double max) {
  char text[64];
  std::snprintf(text, sizeof text, "%g..%g", -max, max);
  return text;
}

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
    if (!FitsFloat<float>(v[i])) {
      ctx.PushField("[" + std::to_string(i) + "]");
      RangeError(ctx, v[i], FloatRange<float>());
      ctx.PopField();
      return false;
    }
    out[i] = static_cast<float>(v[i].get<double>());
  }
  return true;
}

Json WriteFloats(const float* v, int n) {
  Json a = Json::array();
  for (int i = 0; i < n; ++i) a.push_back(v[i]);
  return a;
}

}  // namespace detail

void Codec<Color>::Read(const Json& v, Color& out, LoadContext& ctx) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
                    (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
    if (!ok) {
      detail::TypeError(ctx, "a colour \"#rrggbb\"", v);
      return;
    }
    out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return;
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    if (detail::ReadFloats(v, c, static_cast<int>(v.size()), ctx, "[r, g, b, a]")) out = {c[0], c[1], c[2], c[3]};
    return;
  }
  detail::TypeError(ctx, "a colour [r, g, b, a] or \"#rrggbb\"", v);
}

Json Codec<Color>::Write(const Color& v, const WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }

}  // namespace tf
