#pragma once
// Meshes made by code and named by content: a recipe is a function that builds one mesh, registered
// under its name from a static initialiser (like component classes), so a template can say
// `"mesh": "creature/shark/body"` and every world — a prototype drawn into a picture included —
// finds it. MeshLibrary builds a recipe's mesh the first time its name is asked for.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh.h"

namespace tf {

using MeshRecipe = std::shared_ptr<Mesh> (*)();

/// Registers `recipe` under `name`; a second recipe of the same name is a programmer error.
bool RegisterMeshRecipe(std::string_view name, MeshRecipe recipe);
/// The recipe of `name`, or null.
MeshRecipe FindMeshRecipe(std::string_view name);
/// Every registered name, sorted.
std::vector<std::string> MeshRecipeNames();

}  // namespace tf
