/*
 * Shows one level of the grid as a button and starts that level when it is played. Start either
 * lays the button out at once or hands it to the progress manager, whose own Start changes the
 * unlocked levels first and then calls LayOut. The layouts only read the manager's arrays; the
 * level they look up comes from the object's name. Play passes the choice on through the settings,
 * not through the manager.
 */
#include "game/shell/levels.h"

#include <charconv>
#include <string>

#include "engine/core/component_registration.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/shell/level_manger.h"
#include "game/shell/scene_names.h"
#include "game/shell/settings_keys.h"

namespace tf::game {

TF_REGISTER_COMPONENT(Levels);

void Levels::Describe(ClassBuilder<Levels>& b) {
  b.Field("Unlock", &Levels::Unlock)
      .Field("btn", &Levels::btn)
      .Field("LevelNo", &Levels::LevelNo)
      .Field("Stars", &Levels::Stars)
      .Field("CurrentLevel", &Levels::CurrentLevel)
      .Field("LockIcon", &Levels::LockIcon);
  b.Message("Play", &Levels::Play);
}

std::optional<int32_t> Levels::Number() const {
  const std::string& name = gameObject().name();
  int32_t n = 0;
  // The whole name has to be consumed: "12" gives 12, while "12a" and "Level 3" are refused. "0"
  // and "-3" do parse, so the layouts check the range themselves.
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  if (ec != std::errc() || end != name.data() + name.size() || name.empty()) {
    log::Error("level button '" + gameObject().Path() + "': its name is not a level number");
    return std::nullopt;
  }
  return n;
}

void Levels::Start() {
  world().time().SetTimeScale(1);
  LevelManger* manager = LevelManger::ins(world());
  // A manager that is not active would never run its first-active step; lay out at once then.
  if (manager && !manager->HasRunFirstActive() && manager->IsActiveAndEnabled() && !manager->IsDestroyRequested()) {
    manager->LayOutAfterFirstActive(*this);
    return;
  }
  LayOut();
}

void Levels::LayOut() {
  const LevelManger* manager = LevelManger::ins(world());
  if (!manager) {
    log::Warning("level button '" + gameObject().Path() + "': no progress manager; left as it is");
    return;
  }
  if (manager->zigzag) NumberLayout();
  if (manager->icons) PictureLayout();
}

// Changes a button in one direction only: an unlocked level loses its padlock and becomes
// clickable, while a locked one keeps the state its template gave it.
void Levels::NumberLayout() {
  const LevelManger* manager = LevelManger::ins(world());
  if (LevelNo) LevelNo->SetText(gameObject().name());
  const std::optional<int32_t> n = Number();
  if (!n) return;
  const size_t i = static_cast<size_t>(*n - 1);
  // For 0 the index wraps to a huge value, which is why the number itself is tested too. Button
  // "5" reads index 4.
  if (*n < 1 || i >= manager->Levels.size() || i >= manager->Stars.size()) {
    log::Error("level button " + std::to_string(*n) + ": beyond the " + std::to_string(manager->Levels.size()) +
               " stored levels; not laid out");
    return;
  }
  Unlock = manager->Levels[i];
  const int32_t stars = manager->Stars[i];
  if (Unlock) {
    if (LockIcon) LockIcon->SetActive(false);
    if (btn) btn->SetInteractable(true);
    if (LevelNo) LevelNo->gameObject().SetActive(true);
  }
  // The newest level shows its marker and returns before the stars are shown.
  if (*n == manager->currentLevel) {
    if (CurrentLevel) CurrentLevel->SetActive(true);
    return;
  }
  // Two stars switch on objects 0 and 1; the loop also ends at the list's length, so a button with
  // fewer star objects is not overrun.
  for (int32_t s = 0; s < stars && static_cast<size_t>(s) < Stars.size(); ++s)
    if (Stars[static_cast<size_t>(s)]) Stars[static_cast<size_t>(s)]->SetActive(true);
}

void Levels::PictureLayout() {
  const LevelManger* manager = LevelManger::ins(world());
  const std::optional<int32_t> n = Number();
  if (!n) return;
  const size_t i = static_cast<size_t>(*n - 1);
  if (*n >= 1 && i < manager->icon.size()) {
    if (Image* picture = GetComponent<Image>()) picture->SetSprite(manager->icon[i].name);
    else log::Warning("level button " + std::to_string(*n) + ": no Image for its picture");
  } else {
    log::Warning("level button " + std::to_string(*n) + ": no picture in the icon list");
  }
  // Runs even when the picture is missing, so the padlock and stars still follow the progress.
  NumberLayout();
}

void Levels::Play() {
  const std::optional<int32_t> n = Number();
  if (!n) return;
  Settings settings = Settings::Of(world());
  // Both values are stored before the scene change: loading::SceneForChoice reads CurrentLevel to
  // pick the scene, and LevelManger::LevelCompleted reads Complete to know which entry to update.
  settings.Set(keys::CurrentLevel, *n);
  settings.Set(keys::Complete, *n);
  world().LoadScene(scenes::Loading);
}

}  // namespace tf::game
