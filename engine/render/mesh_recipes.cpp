/*
 * Keeps one process-wide table of mesh builders, sorted by name, that is filled by registration
 * and read by lookups.
 */
#include "engine/render/mesh_recipes.h"

#include <algorithm>
#include <cassert>
#include <map>

namespace tf {
namespace {

// The map is built on the first call, so a registration made from another file's static
// initialiser finds it ready.
std::map<std::string, MeshRecipe, std::less<>>& Recipes() {
  static std::map<std::string, MeshRecipe, std::less<>> recipes;
  return recipes;
}

}  // namespace

bool RegisterMeshRecipe(std::string_view name, MeshRecipe recipe) {
  assert(recipe != nullptr);
  // emplace keeps the first recipe when a name repeats; with asserts off the caller only sees
  // false.
  const bool added = Recipes().emplace(std::string(name), recipe).second;
  assert(added && "two mesh recipes share a name");
  return added;
}

MeshRecipe FindMeshRecipe(std::string_view name) {
  auto it = Recipes().find(name);
  return it == Recipes().end() ? nullptr : it->second;
}

std::vector<std::string> MeshRecipeNames() {
  std::vector<std::string> out;
  for (const auto& [name, recipe] : Recipes()) out.push_back(name);
  return out;
}

}  // namespace tf
