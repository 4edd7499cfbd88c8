/*
 * Start publishes the component in a per-world slot, which ins reads, and caches the AudioSource
 * beside it. PlaySound passes a name to ClipFor, which walks the rule table and returns a clip
 * field, then plays that clip as a one-shot.
 */
#include "game/util/my_sound_manager.h"

#include <array>
#include <initializer_list>

#include "engine/audio/audio_source.h"
#include "engine/core/component_registration.h"
#include "engine/core/world.h"

namespace tf::game {

TF_REGISTER_COMPONENT(MySoundManager);

namespace {

struct Instance {
  Ref<MySoundManager> current;
};

struct Rule {
  std::initializer_list<std::string_view> words;
  // A pointer to member lets the shared table name a clip field without an instance; ClipFor
  // applies it to its own object.
  AssetRef MySoundManager::*clip;
};

// First match wins, in this order.
const std::array<Rule, 5> kRules{{
    {{"Boat", "Chair", "Parasol", "firewood", "table", "welcome", "Cube"}, &MySoundManager::WoodSound},
    {{"Deck", "LetterBox", "BeverageMachine", "Crate", "StreetLight"}, &MySoundManager::MetalSound},
    {{"bush", "Maple", "flowerbed", "tree"}, &MySoundManager::GrassSound},
    {{"Building"}, &MySoundManager::BuildingHitSound},
    {{"Vehicle"}, &MySoundManager::CarHitSound},
}};

}  // namespace

MySoundManager* MySoundManager::ins(World& world) { return world.State<Instance>().current.Get(); }

void MySoundManager::Describe(ClassBuilder<MySoundManager>& b) {
  b.Field("MetalSound", &MySoundManager::MetalSound)
      .Field("WoodSound", &MySoundManager::WoodSound)
      .Field("GrassSound", &MySoundManager::GrassSound)
      .Field("TreeSound", &MySoundManager::TreeSound)
      .Field("BuildingHitSound", &MySoundManager::BuildingHitSound)
      .Field("CarHitSound", &MySoundManager::CarHitSound)
      .Field("IsPlaying", &MySoundManager::IsPlaying);
  b.Message("PlaySound", &MySoundManager::PlaySound);
}

void MySoundManager::Start() {
  world().State<Instance>().current = this;
  AS = GetComponent<AudioSource>();
}

void MySoundManager::OnDestroy() {
  Instance& slot = world().State<Instance>();
  // A newer manager may have taken the slot in its Start, so an older one clears it only while it
  // still holds itself.
  if (slot.current.Get() == this) slot.current.Reset();
}

const AssetRef* MySoundManager::ClipFor(std::string_view name) const {
  // Matching is by case-sensitive substring and rule order matters: "StreetLight" contains "tree",
  // yet gets MetalSound because the metal rule comes before the grass rule.
  for (const Rule& rule : kRules)
    for (std::string_view word : rule.words)
      if (name.find(word) != std::string_view::npos) return &(this->*rule.clip);
  return nullptr;
}

void MySoundManager::PlaySound(const std::string& name) {
  AudioSource* source = AS.Get();
  if (!source) return;
  const AssetRef* clip = ClipFor(name);
  // A matched rule whose clip is empty plays nothing; later rules are not tried.
  if (clip && !clip->Empty()) source->PlayOneShot(*clip);
}

}  // namespace tf::game
