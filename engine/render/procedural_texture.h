#pragma once
// Named procedural textures written as a recipe, "kind(arg, arg, ...)", with colours as #rrggbb or
// #rrggbbaa and numbers as plain text:
//   solid(#c)                       4x4 of one colour
//   stripes(#a, #b, count=8)        64x64 horizontal bands, first band at the bottom
//   checker(#a, #b, count=8)        64x64 checker board, count squares per side
//   spots(#base, #spot, count=12, radius=5)  64x64 with round spots at seeded places
//   gradient(#top, #bottom)         4x64 vertical gradient
//   panel(#fill, #border=#fill, radius=12, border=0)  64x64 rounded panel, clear corners
//   shapes(W, H, shape, shape, ...)  a W x H picture (up to 1024 a side) on a clear ground, the
//       shapes painted in order with soft edges; pixel coordinates from the bottom-left:
//         ellipse cx cy rx ry #fill [#outline width]
//         rect x y w h radius #fill [#outline width]     (x, y: the bottom-left corner)
//         tri x1 y1 x2 y2 x3 y3 #fill [#outline width]
//         line x1 y1 x2 y2 width #colour                  (round ends)
//         arc cx cy r from to width #colour                (degrees from +x, counter-clockwise)
//         glow cx cy rx ry #colour                         (fades from the middle to the rim)

#include <string>
#include <string_view>

#include "engine/render/bitmap.h"

namespace tf {

/// Whether `name` is written as a procedural recipe (contains '(').
bool IsProceduralRecipe(std::string_view name);
/// Builds the image of a recipe; false with `error` set when the recipe is malformed.
bool MakeProceduralImage(std::string_view recipe, Bitmap& out, std::string* error);
/// Parses "#rgb", "#rrggbb" or "#rrggbbaa"; false when malformed.
bool ParseHexColor(std::string_view text, Color& out);

}  // namespace tf
