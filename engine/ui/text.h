#pragma once
// A text label in a UI rect: the text, font size (reference units), style, colour, alignment,
// wrapping and line spacing; best fit shrinks the size until the text fits.

#include <string>

#include "engine/core/component.h"
#include "engine/ui/text_layout.h"

namespace tf {

class Text : public Component {
  TF_COMPONENT(Text, Component)

 public:
  std::string text;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  Color color{0.196f, 0.196f, 0.196f, 1};
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
  VerticalWrap verticalOverflow = VerticalWrap::Overflow;
  float lineSpacing = 1;
  bool bestFit = false;
  int bestFitMinSize = 10;
  int bestFitMaxSize = 40;
  /// Labels let the pointer through unless asked otherwise.
  bool raycastTarget = false;

  void SetText(std::string value) { text = std::move(value); }

  /// Layout settings at `unitsToPixels` window pixels per reference unit (before best fit).
  TextSettings SettingsAt(float unitsToPixels) const;

  static void Describe(ClassBuilder<Text>& b);
};

}  // namespace tf
