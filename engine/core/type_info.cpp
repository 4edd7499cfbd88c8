/*
 * Looks up fields, messages and classes by name: per-class searches climb the base chain, while
 * the registry maps names to type descriptions it does not own.
 */
#include "engine/core/type_info.h"

#include <algorithm>

#include "engine/core/log.h"

namespace tf {

// The nearest class wins, so a derived field hides a base field of the same name.
const FieldDesc* TypeInfo::FindField(std::string_view fieldName) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldDesc& f : t->fields)
      if (f.name == fieldName) return &f;
  return nullptr;
}

const MessageDesc* TypeInfo::FindMessage(uint32_t hash, std::string_view messageName) const {
  // The hash rejects mismatches cheaply; comparing the name settles hash collisions.
  for (const TypeInfo* t = this; t; t = t->base)
    for (const MessageDesc& m : t->messages)
      if (m.hash == hash && m.name == messageName) return &m;
  return nullptr;
}

std::vector<const std::vector<FieldDesc>*> TypeInfo::FieldLayers() const {
  std::vector<const std::vector<FieldDesc>*> layers;
  for (const TypeInfo* t = this; t; t = t->base) layers.push_back(&t->fields);
  std::reverse(layers.begin(), layers.end());
  return layers;
}

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::Add(const TypeInfo& type) {
  auto [it, inserted] = byName_.emplace(type.name, &type);
  // On a name clash the first registration stays; adding the same TypeInfo again is silent.
  if (!inserted && it->second != &type) log::Error("component class registered twice: " + type.name);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, type] : byName_) out.push_back(type);
  // The map has no dependable order, so sorting makes the list repeatable.
  std::sort(out.begin(), out.end(), [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
  return out;
}

const char* MessageArgKindName(size_t index) {
  static const char* const kNames[] = {"nothing", "integer", "float", "text", "vector", "object"};
  return index < 6 ? kNames[index] : "?";
}

}  // namespace tf
