#pragma once
// The action kit's character table: the playable characters with their templates, the model shown
// on the selection screen and a four-line description.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/type_info.h"

namespace tf::game {

/// Up to four lines of text shown together.
struct TextDialogue {
  std::string textLine1, textLine2, textLine3, textLine4;

  static void Describe(RecordBuilder<TextDialogue>& b);
};

/// One playable character.
struct PlayerData {
  std::string playerName;
  TemplateRef playerPrefab;
  /// The model shown while choosing.
  TemplateRef characterSelectModel;
  TextDialogue description;
  /// Picture shown with the description.
  AssetRef guiDescription;

  static void Describe(RecordBuilder<PlayerData>& b);
};

class CharacterDataC : public Component {
  TF_COMPONENT(CharacterDataC, Component)
 public:
  std::vector<PlayerData> player = std::vector<PlayerData>(3);

  static void Describe(ClassBuilder<CharacterDataC>& b);
};

}  // namespace tf::game
