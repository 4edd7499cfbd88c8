#pragma once
// The impact-sound player: picks a clip from the name or tag of what was hit and plays it once
// over its own audio source. Reached through MySoundManager::ins(world).

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/reflect.h"

namespace tf {
class AudioSource;
}  // namespace tf

namespace tf::game {

class MySoundManager : public Component {
  TF_COMPONENT(MySoundManager, Component)
 public:
  AssetRef MetalSound, WoodSound, GrassSound, TreeSound, BuildingHitSound, CarHitSound;
  bool IsPlaying = false;  // kept for scene data; nothing reads it

  /// The instance of the world, set when it first becomes active; null before or after it.
  static MySoundManager* ins(World& world);

  static void Describe(ClassBuilder<MySoundManager>& b);

  void Start() override;
  void OnDestroy() override;

  /// Plays the clip of the first rule whose words occur in `name`; nothing when none matches.
  void PlaySound(const std::string& name);
  /// The clip field the rules choose for `name`, or null. TreeSound is never chosen: "tree"
  /// already belongs to the grass rule.
  const AssetRef* ClipFor(std::string_view name) const;

 private:
  Ref<AudioSource> AS;
};

}  // namespace tf::game
