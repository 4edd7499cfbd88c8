// The action kit's plain tables (skills, characters, crafting, items, mount clips): their defaults
// as a scene file would show them, and nested values read from scene data.

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/reflect.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/object_dump.h"
#include "game/combat/character_data.h"
#include "game/combat/crafting_data.h"
#include "game/combat/item_data.h"
#include "game/combat/mount_legacy.h"
#include "game/combat/skill_data.h"
#include "tests/support/world_fixture.h"

namespace tf::game {
namespace {

using Json = nlohmann::json;

// Turns the kit's table components into JSON and fills them from JSON, checking values by path in
// one direction and by C++ field in the other. The defaults test dumps a live object, files its
// components under their type names, adds a bare SkillSlot through RecordJson, and looks values up
// with JSON pointers. Same does the comparing, with a tolerance for floats. PlainNames is the
// context the field writer needs for object references: it gives the bare object name, or empty
// text for null. The scene test loads nested lists and checks both the values given and the
// defaults left alone.
class PlainNames final : public WriteContext {
 public:
  std::string PathOf(const GameObject* o) const override { return o ? o->name() : ""; }
};

/// A record's fields as a scene file would write them.
template <class T>
Json RecordJson(const T& record) {
  // The value starts as null and becomes an object with the first named field, so a record without
  // reflected fields would come back as null.
  Json out;
  for (const FieldDesc& f : RecordFields<T>()) out[f.name] = WriteField(f, &record, PlainNames());
  return out;
}

/// Numbers compare within float precision; everything else exactly.
bool Same(const Json& got, const Json& want) {
  // Integers and floats meet here as doubles. A float 0.18 widens to about 0.180000007, which
  // exact comparison with the literal 0.18 would reject but 1e-6 accepts.
  if (got.is_number() && want.is_number()) return std::abs(got.get<double>() - want.get<double>()) < 1e-6;
  if (got.is_array() && want.is_array()) {
    // The sizes must agree before the loop, which indexes both arrays with the same i.
    if (got.size() != want.size()) return false;
    for (size_t i = 0; i < got.size(); ++i)
      if (!Same(got[i], want[i])) return false;
    return true;
  }
  // Objects end up here and are compared whole, so a fractional number nested inside an object
  // gets no tolerance.
  return got == want;
}

class KitRecordsTest : public test::WorldFixture {};

TEST_F(KitRecordsTest, DefaultsAsASceneFileShowsThem) {
  GameObject* tables = Make("Tables");
  tables->AddComponent<SkillDataC>();
  tables->AddComponent<CharacterDataC>();
  tables->AddComponent<CraftingDataC>();
  tables->AddComponent<ItemDataC>();
  tables->AddComponent<MountLegacyC>();
  Json dumped = DumpObject(*tables);
  Json all;
  // Keying by type name lets a pointer start with the component. Two components of one type would
  // overwrite each other, so the object carries one of each table.
  for (const Json& c : dumped["components"]) all[c["type"].get<std::string>()] = c;
  all["SkillSlot"] = RecordJson(SkillSlot{});

  const Json white = Json::array({1, 1, 1, 1});
  // Numbers in a pointer are list positions from zero: /ItemDataC/equipment/2/attackSpeed reads
  // the third default entry.
  struct Row {
    const char* pointer;
    // A brace list made up of pairs that start with a string becomes an object, so {{"itemId", 1},
    // {"quantity", 1}} means two keys. An empty list has to be spelled Json::array(), since empty
    // braces give null.
    Json want;
  };
  const Row rows[] = {
      {"/SkillDataC/skill/2/skillName", ""},
      {"/SkillSlot/skillName", ""},
      {"/SkillSlot/skillId", 0},
      {"/SkillSlot/unlockConditionId", Json::array()},
      {"/SkillSlot/unlockLevel", 1},
      {"/SkillSlot/skPointUse", 1},
      {"/SkillSlot/learned", false},
      {"/SkillSlot/locked", false},
      {"/CharacterDataC/player/0/playerName", ""},
      {"/CharacterDataC/player/1/playerPrefab", nullptr},
      {"/CharacterDataC/player/1/characterSelectModel", nullptr},
      {"/CharacterDataC/player/2/description",
       {{"textLine1", ""}, {"textLine2", ""}, {"textLine3", ""}, {"textLine4", ""}}},
      {"/CharacterDataC/player/2/guiDescription", ""},
      {"/CraftingDataC/craftingData/0/itemName", ""},
      {"/CraftingDataC/craftingData/2/ingredient/1", {{"itemId", 1}, {"itemType", "Usable"}, {"quantity", 1}}},
      {"/CraftingDataC/craftingData/1/gotItem", {{"itemId", 1}, {"itemType", "Usable"}, {"quantity", 1}}},
      {"/ItemDataC/equipment/0/itemName", ""},
      {"/ItemDataC/equipment/0/description3", ""},
      {"/ItemDataC/equipment/0/icon", ""},
      {"/ItemDataC/equipment/0/spriteColor", white},
      {"/ItemDataC/equipment/0/assignAllWeapon", true},
      {"/ItemDataC/equipment/1/price", 10},
      {"/ItemDataC/equipment/1/attack", 5},
      {"/ItemDataC/equipment/1/defense", 0},
      {"/ItemDataC/equipment/1/magicAttack", 0},
      {"/ItemDataC/equipment/1/weaponType", 0},
      {"/ItemDataC/equipment/1/EquipmentType", "Weapon"},
      {"/ItemDataC/equipment/1/whileAttack", "MeleeFwd"},
      {"/ItemDataC/equipment/2/attackSpeed", 0.18},
      {"/ItemDataC/equipment/2/attackDelay", 0.12},
      {"/ItemDataC/equipment/2/attackCombo/2/name", ""},
      {"/ItemDataC/equipment/2/jumpUpAnimation/name", ""},
      {"/ItemDataC/equipment/2/statusResist",
       {{"poisonResist", 0}, {"silenceResist", 0}, {"webResist", 0}, {"stunResist", 0}}},
      {"/ItemDataC/equipment/2/canDoubleJump", false},
      {"/ItemDataC/equipment/2/mpReduce", 0},
      {"/ItemDataC/usableItem/0/itemName", ""},
      {"/ItemDataC/usableItem/0/spriteColor", white},
      {"/ItemDataC/usableItem/1/price", 10},
      {"/ItemDataC/usableItem/1/hpRecover", 0},
      {"/ItemDataC/usableItem/2/mdefPlus", 0},
      {"/ItemDataC/usableItem/2/unusable", false},
      {"/ItemDataC/usableItem/2/sendMsg", ""},
      {"/MountLegacyC/ridingAnimation/name", ""},
  };
  for (const Row& r : rows) {
    const Json::json_pointer at(r.pointer);
    // Must come before all[at]: on a non-const value that lookup creates a missing path as null,
    // and a misspelt pointer would then satisfy the rows that want nullptr.
    ASSERT_TRUE(all.contains(at)) << r.pointer;
    EXPECT_TRUE(Same(all[at], r.want)) << r.pointer << ": " << all[at].dump() << ", want " << r.want.dump();
  }

  struct Count {
    const char* pointer;
    size_t want;
  };
  const Count counts[] = {
      {"/SkillDataC/skill", 3},
      {"/CharacterDataC/player", 3},
      {"/CraftingDataC/craftingData", 3},
      {"/CraftingDataC/craftingData/0/ingredient", 2},
      {"/ItemDataC/equipment", 3},
      {"/ItemDataC/usableItem", 3},
      {"/ItemDataC/equipment/0/attackCombo", 3},
  };
  // No separate check for existence is needed: a missing path would come back as null, whose size
  // is 0, and the expected sizes are 2 or 3.
  for (const Count& c : counts) EXPECT_EQ(all[Json::json_pointer(c.pointer)].size(), c.want) << c.pointer;
}

TEST_F(KitRecordsTest, SceneDataFillsTheNestedRecords) {
  // Registered before the scene loads, because the second equipment entry names "claw" as its
  // attackPrefab.
  scenes().AddTemplateFromString("claw", R"({"object": {"name": "Claw"}})");
  LoadJson(R"({"objects": [{"name": "Tables", "components": [
    {"type": "ItemDataC", "equipment": [{}, {"itemName": "Shell Plate", "EquipmentType": "Armor", "defense": 7,
      "whileAttack": "WalkFree", "statusResist": {"stunResist": 4}, "attackCombo": [{"name": "Swipe"}],
      "attackPrefab": "claw", "spriteColor": "#ff000080"}],
     "usableItem": [{"itemName": "Kelp", "hpRecover": 30, "sendMsg": "Eat"}]},
    {"type": "CraftingDataC", "craftingData": [{"itemName": "Net", "gotItem": {"itemId": 4, "itemType": "Equipment"},
      "ingredient": [{"itemId": 2, "quantity": 3}]}]},
    {"type": "CharacterDataC", "player": [{"playerName": "Orca", "description": {"textLine2": "Hunts in packs"}}]},
    {"type": "SkillDataC", "skill": [{"skillName": "Roar", "manaCost": 25}]},
    {"type": "MountLegacyC", "ridingAnimation": {"name": "Ride", "length": 2}}]}]})");
  EXPECT_EQ(logs.Count(LogLevel::Error), 0);
  GameObject* tables = world().Find("Tables");
  ASSERT_NE(tables, nullptr);

  const auto& items = *tables->GetComponent<ItemDataC>();
  // An assertion rather than an expectation, so the test stops before equipment[1] is read out of
  // range.
  ASSERT_EQ(items.equipment.size(), 2u) << "a list from the scene replaces the default entries";
  const ItemDataC::Equip& plate = items.equipment[1];
  EXPECT_EQ(plate.itemName, "Shell Plate");
  EXPECT_EQ(plate.EquipmentType, EqType::Armor);
  EXPECT_EQ(plate.defense, 7);
  EXPECT_EQ(plate.attack, 5) << "unset fields keep their defaults";
  EXPECT_EQ(plate.whileAttack, whileAtk::WalkFree);
  EXPECT_EQ(plate.statusResist.stunResist, 4);
  ASSERT_EQ(plate.attackCombo.size(), 1u);
  EXPECT_EQ(plate.attackCombo[0].name, "Swipe");
  EXPECT_TRUE(plate.attackPrefab);
  // The hex pairs are red ff, green 00, blue 00 and alpha 80, and 0x80 is 128, hence 128 / 255.
  // The outer parentheses keep the macro from splitting the braces at their commas.
  EXPECT_EQ(plate.spriteColor, (Color{1, 0, 0, 128.0f / 255}));
  EXPECT_EQ(items.equipment[0].price, 10);
  ASSERT_EQ(items.usableItem.size(), 1u);
  EXPECT_EQ(items.usableItem[0].hpRecover, 30);
  EXPECT_EQ(items.usableItem[0].sendMsg, "Eat");

  const auto& crafting = *tables->GetComponent<CraftingDataC>();
  ASSERT_EQ(crafting.craftingData.size(), 1u);
  EXPECT_EQ(crafting.craftingData[0].gotItem.itemId, 4);
  EXPECT_EQ(crafting.craftingData[0].gotItem.itemType, ItType::Equipment);
  // The scene gives gotItem an id and a type but no quantity, so the default of 1 has to survive
  // inside a nested record too.
  EXPECT_EQ(crafting.craftingData[0].gotItem.quantity, 1);
  ASSERT_EQ(crafting.craftingData[0].ingredient.size(), 1u);
  EXPECT_EQ(crafting.craftingData[0].ingredient[0].quantity, 3);
  EXPECT_EQ(crafting.craftingData[0].ingredient[0].itemType, ItType::Usable);

  const auto& characters = *tables->GetComponent<CharacterDataC>();
  ASSERT_EQ(characters.player.size(), 1u);
  EXPECT_EQ(characters.player[0].playerName, "Orca");
  EXPECT_EQ(characters.player[0].description.textLine2, "Hunts in packs");

  const auto& skills = *tables->GetComponent<SkillDataC>();
  ASSERT_EQ(skills.skill.size(), 1u);
  EXPECT_EQ(skills.skill[0].skillName, "Roar");
  EXPECT_EQ(skills.skill[0].manaCost, 25);

  EXPECT_EQ(tables->GetComponent<MountLegacyC>()->ridingAnimation.name, "Ride");
  EXPECT_FLOAT_EQ(tables->GetComponent<MountLegacyC>()->ridingAnimation.length, 2);
}

}  // namespace
}  // namespace tf::game
