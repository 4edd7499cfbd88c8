/*
 * Registers the character table as a component and binds its fields to names. The records nest:
 * the table lists PlayerData entries, and each of those holds a TextDialogue with its own binding.
 */
#include "game/combat/character_data.h"

#include "engine/core/component_registration.h"
#include "engine/core/reflect.h"

namespace tf::game {

TF_REGISTER_COMPONENT(CharacterDataC);

void TextDialogue::Describe(RecordBuilder<TextDialogue>& b) {
  b.Field("textLine1", &TextDialogue::textLine1)
      .Field("textLine2", &TextDialogue::textLine2)
      .Field("textLine3", &TextDialogue::textLine3)
      .Field("textLine4", &TextDialogue::textLine4);
}

void PlayerData::Describe(RecordBuilder<PlayerData>& b) {
  b.Field("playerName", &PlayerData::playerName)
      .Field("playerPrefab", &PlayerData::playerPrefab)
      .Field("characterSelectModel", &PlayerData::characterSelectModel)
      .Field("description", &PlayerData::description)
      .Field("guiDescription", &PlayerData::guiDescription);
}

// The header starts `player` with three default entries, so an untouched table holds three blank
// characters, not none.
void CharacterDataC::Describe(ClassBuilder<CharacterDataC>& b) { b.Field("player", &CharacterDataC::player); }

}  // namespace tf::game
