#pragma once
// A level button of the level grid: shows the level's number or picture, its padlock, its stars
// or the newest-level marker, and starts the level when clicked. The button object's name is its
// level number ("1", "2", ...), given by the progress manager.

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/component.h"

namespace tf {
class Button;
class Text;
}  // namespace tf

namespace tf::game {

class Levels : public Component {
  TF_COMPONENT(Levels, Component)
 public:
  bool Unlock = false;
  Ref<Button> btn;
  Ref<Text> LevelNo;
  /// Star objects, shown from the first.
  std::vector<ObjectRef> Stars;
  /// Marker of the newest unlocked level.
  ObjectRef CurrentLevel;
  ObjectRef LockIcon;

  static void Describe(ClassBuilder<Levels>& b);

  /// First-active step: time scale 1, then LayOut (after the progress manager's own
  /// first-active step when that is still to come).
  void Start() override;
  /// The number and picture layouts, as the progress manager's layout flags ask.
  void LayOut();
  /// Stores this level as the chosen one and loads the relay scene into the gameplay.
  void Play();

 private:
  // The level number from the object's name; logs and gives nullopt when it is not one.
  std::optional<int32_t> Number() const;
  void NumberLayout();
  void PictureLayout();
};

}  // namespace tf::game
