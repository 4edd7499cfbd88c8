// The JSON of a click call's argument: null or absent (none), a whole number, a number, a text,
// [x, y, z], or {"object": "path"}. The only file of the UI that reads JSON.

#include "engine/scene/field_codec.h"
#include "engine/ui/click_event.h"

namespace tf {
namespace {

void ReadUiArgument(const Json& v, void* value, LoadContext& ctx) {
  UiArgument& out = *static_cast<UiArgument*>(value);
  out.value = std::monostate{};
  if (v.is_null()) return;
  if (v.is_boolean()) {
    out.value = static_cast<int32_t>(v.get<bool>() ? 1 : 0);
  } else if (v.is_number_integer()) {
    int32_t i = 0;
    if (detail::FitsWhole(v, i)) out.value = i;
    else ctx.Error("argument out of the 32-bit range: " + QuoteValue(v));
  } else if (v.is_number()) {
    if (detail::FitsFloat<float>(v)) out.value = static_cast<float>(v.get<double>());
    else ctx.Error("argument out of the float range: " + QuoteValue(v));
  } else if (v.is_string()) {
    out.value = v.get<std::string>();
  } else if (v.is_array()) {
    Vec3 p(0);
    ReadValue(v, p, ctx);
    out.value = p;
  } else if (v.is_object() && v.size() == 1 && v.contains("object") && v["object"].is_string()) {
    // The reference resolves once the whole file is read; the slot lives in the sized call list.
    out.value = ObjectRef();
    ctx.DeferObject(&std::get<ObjectRef>(out.value), v["object"].get<std::string>());
  } else {
    ctx.Error("expected an argument (number, text, [x, y, z] or {\"object\": path}), got " + QuoteValue(v));
  }
}

Json WriteUiArgument(const void* value, const WriteContext& ctx) {
  const MessageArg& v = static_cast<const UiArgument*>(value)->value;
  switch (v.index()) {
    case 1: return std::get<int32_t>(v);
    case 2: return std::get<float>(v);
    case 3: return std::get<std::string>(v);
    case 4: return WriteValue(std::get<Vec3>(v), ctx);
    case 5: {
      Json o = Json::object();
      o["object"] = WriteValue(std::get<ObjectRef>(v), ctx);
      return o;
    }
    default: return nullptr;
  }
}

}  // namespace

const CustomFieldCodec kUiArgumentCodec{&ReadUiArgument, &WriteUiArgument};

}  // namespace tf
