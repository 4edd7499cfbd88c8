/*
 * Walks an object and its children and writes each as a JSON entry with the keys the scene loader
 * reads. Component fields go through WriteField, which asks PathNames for the text of references.
 * The default tag and layer, a true active or enabled flag and empty lists are left out, while the
 * name and transform are always written.
 */
#include "engine/scene/object_dump.h"

#include <nlohmann/json.hpp>

#include "engine/scene/field_codec.h"

namespace tf {
namespace {

class PathNames final : public WriteContext {
 public:
  std::string PathOf(const GameObject* o) const override { return o ? o->Path() : ""; }
};

nlohmann::json Dump(const GameObject& o, const PathNames& names) {
  nlohmann::json out;
  out["name"] = o.name();
  if (o.tag() != "Untagged") out["tag"] = o.tag();
  if (o.layer() != 0) out["layer"] = o.layer();
  if (!o.activeSelf()) out["active"] = false;
  const Transform& t = o.transform();
  out["position"] = {t.localPosition().x, t.localPosition().y, t.localPosition().z};
  // Euler angles match what the loader hands to SetLocalEulerAngles for "rotation".
  const Vec3 e = t.localEulerAngles();
  out["rotation"] = {e.x, e.y, e.z};
  out["scale"] = {t.localScale().x, t.localScale().y, t.localScale().z};
  nlohmann::json comps = nlohmann::json::array();
  for (const Component* c : o.components()) {
    nlohmann::json entry;
    entry["type"] = c->Type().name;
    if (!c->enabled()) entry["enabled"] = false;
    for (const auto* layer : c->Type().FieldLayers())
      for (const FieldDesc& f : *layer) entry[f.name] = WriteField(f, static_cast<const Component*>(c), names);
    comps.push_back(std::move(entry));
  }
  if (!comps.empty()) out["components"] = std::move(comps);
  nlohmann::json kids = nlohmann::json::array();
  for (const GameObject* child : t.children()) kids.push_back(Dump(*child, names));
  if (!kids.empty()) out["children"] = std::move(kids);
  return out;
}

}  // namespace

nlohmann::json DumpObject(const GameObject& object) { return Dump(object, PathNames()); }

}  // namespace tf
