#include "engine/core/codecs.h"

#include <cstdio>

namespace tf {

void LoadContext::PushField(std::string_view name) {
  fieldMarks_.push_back(fieldPath_.size());
  if (!fieldPath_.empty() && name.front() != '[') fieldPath_ += '.';
  fieldPath_ += name;
}

void LoadContext::PopField() {
  fieldPath_.resize(fieldMarks_.back());
  fieldMarks_.pop_back();
}

void ReadFields(const std::vector<const std::vector<FieldDesc>*>& layers, const Json& fields, void* owner,
                LoadContext& ctx) {
  for (auto it = fields.begin(); it != fields.end(); ++it) {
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
  ctx.Error(std::string("expected ") + expected + ", found " + JsonKind(got) + " " + got.dump());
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
    out[i] = v[i].get<float>();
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
