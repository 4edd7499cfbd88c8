/*
 * Small helpers that act on texts, buttons, objects, materials and coins, so that callers need not
 * test a handle or look up a component themselves. They keep no state: the target is checked or
 * fetched anew on each call, a setter without one does nothing and a getter returns an empty,
 * false or zero value. The coin calls reach the world's CoinStore under one shared key.
 */
#include "game/util/ui_glue.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "packages/coinstore/coin_store.h"

namespace tf::game {

namespace {
constexpr std::string_view kCoins = "coins";
}

void SetText(const Ref<Text>& text, std::string_view value) {
  if (text) text->SetText(std::string(value));
}

std::string GetText(const Ref<Text>& text) { return text ? text->text : std::string(); }

void SetInteractable(const Ref<Button>& button, bool on) {
  if (button) button->SetInteractable(on);
}

void SetShown(const ObjectRef& object, bool shown) {
  if (object) object->SetActive(shown);
}

bool IsShown(const ObjectRef& object) { return object && object->activeInHierarchy(); }

void PlaySoundOn(GameObject* object) {
  if (!object) return;
  if (AudioSource* source = object->GetComponent<AudioSource>()) source->Play();
}

void SetMaterialTexture(const ObjectRef& meshObject, int slot, const AssetRef& texture) {
  if (!meshObject) return;
  MeshRenderer* renderer = meshObject->GetComponent<MeshRenderer>();
  if (!renderer || slot < 0) return;
  // The list grows to reach the slot: slot 2 on a renderer with one material makes three, with
  // slot 1 left at its defaults. Negative slots must be turned away before the cast, which would
  // make them huge.
  if (static_cast<size_t>(slot) >= renderer->materials.size()) renderer->materials.resize(static_cast<size_t>(slot) + 1);
  renderer->materials[static_cast<size_t>(slot)].texture = texture.name;
}

std::string MaterialTexture(const ObjectRef& meshObject, int slot) {
  const MeshRenderer* renderer = meshObject ? meshObject->GetComponent<MeshRenderer>() : nullptr;
  // Reading does not grow the list, unlike SetMaterialTexture.
  if (!renderer || slot < 0 || static_cast<size_t>(slot) >= renderer->materials.size()) return {};
  return renderer->materials[static_cast<size_t>(slot)].texture;
}

// False does not mean the balance is unchanged, since a reward that could not be saved still
// counts in memory.
bool AddCoins(World& world, int64_t amount) {
  CoinStore* store = world.Service<CoinStore>();
  if (!store) {
    log::Error("coins: no coin store; " + std::to_string(amount) + " coins are not paid");
    return false;
  }
  // The store says why and what became of the coins (a reward stays in memory, a spend is undone).
  if (!store->AddFunds(kCoins, amount)) {
    log::Warning("coins: adding " + std::to_string(amount) + " is not saved");
    return false;
  }
  return true;
}

int64_t Coins(World& world) {
  CoinStore* store = world.Service<CoinStore>();
  return store ? store->GetFunds(kCoins) : 0;
}

}  // namespace tf::game
