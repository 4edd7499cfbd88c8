#pragma once
// What the canvases and the overlay of one world share: the atlas and texture table, the built-in
// sprites, the fonts, and scratch buffers for text layout.

#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_textures.h"

namespace tf {

struct UiResources {
  UiTextures textures;
  UiSprites sprites{textures};
  FontLibrary fonts{textures};
  TextLayout layout;
  std::vector<PlacedGlyph> glyphs;
};

}  // namespace tf
