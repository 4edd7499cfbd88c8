#pragma once
// The few UI and presentation operations the game's controllers perform, in one place: texts,
// button interactability, a sound on an object, the player's dress textures and the coin store.
// Each skips a missing target, as the game's failure rules ask.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf {
class Text;
class Button;
class World;
}  // namespace tf

namespace tf::game {

void SetText(const Ref<Text>& text, std::string_view value);
std::string GetText(const Ref<Text>& text);
void SetInteractable(const Ref<Button>& button, bool on);
/// Shows or hides an object (missing: nothing).
void SetShown(const ObjectRef& object, bool shown);
bool IsShown(const ObjectRef& object);
/// Plays the audio source on `object`, if it has one.
void PlaySoundOn(GameObject* object);
/// Gives material `slot` of the renderer on `meshObject` the texture `texture`.
void SetMaterialTexture(const ObjectRef& meshObject, int slot, const AssetRef& texture);
/// The texture of material `slot` of the renderer on `meshObject` ("" when there is none).
std::string MaterialTexture(const ObjectRef& meshObject, int slot);
/// Adds a signed amount to the "coins" funds of the coin store service; false when it is not saved
/// (see CoinStore::AddFunds: a spend is then undone, a reward kept in memory and retried).
bool AddCoins(World& world, int64_t amount);
/// The "coins" funds (0 without a coin store).
int64_t Coins(World& world);

}  // namespace tf::game
