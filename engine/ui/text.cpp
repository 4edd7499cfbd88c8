/*
 * Registers the label component, binds its fields to names, and packs its layout-related fields
 * into the settings that glyph layout takes.
 */
#include "engine/ui/text.h"

#include "engine/core/component_registration.h"

namespace tf {

TF_REGISTER_COMPONENT(Text);

void Text::Describe(ClassBuilder<Text>& b) {
  b.Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("fontStyle", &Text::fontStyle)
      .Field("color", &Text::color)
      .Field("alignment", &Text::alignment)
      .Field("horizontalOverflow", &Text::horizontalOverflow)
      .Field("verticalOverflow", &Text::verticalOverflow)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("bestFit", &Text::bestFit)
      .Field("bestFitMinSize", &Text::bestFitMinSize)
      .Field("bestFitMaxSize", &Text::bestFitMaxSize)
      .Field("raycastTarget", &Text::raycastTarget);
}

// Colour, string and best-fit range stay behind, so a caller doing best fit overwrites pixelSize
// for each size it tries.
TextSettings Text::SettingsAt(float unitsToPixels) const {
  TextSettings s;
  s.style = fontStyle;
  // Not rounded: size 15 at 1.5 pixels per unit gives 22.5.
  s.pixelSize = fontSize * unitsToPixels;
  s.alignment = alignment;
  s.horizontal = horizontalOverflow;
  s.vertical = verticalOverflow;
  s.lineSpacing = lineSpacing;
  return s;
}

}  // namespace tf
