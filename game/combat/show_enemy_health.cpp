/*
 * Keeps track of the enemy hit last and draws its name and health until a deadline passes.
 * ShowEnemy stores handles to the enemy and its status, copies of the name and maximum, and the
 * deadline; OnGUI reads the current health through the status handle. The copies let the display
 * go on after the enemy itself has gone. BarRect holds the bar's layout, in GUI pixels that OnGUI
 * scales to the screen.
 */
#include "game/combat/show_enemy_health.h"

#include <charconv>

#include "engine/core/component_registration.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"
#include "game/combat/health_bar_c.h"
#include "game/combat/status.h"

namespace tf::game {

TF_REGISTER_COMPONENT(ShowEnemyHealth);

void ShowEnemyHealth::Describe(ClassBuilder<ShowEnemyHealth>& b) {
  b.Field("frame", &ShowEnemyHealth::frame)
      .Field("bar", &ShowEnemyHealth::bar)
      .Field("top", &ShowEnemyHealth::top)
      .Field("frameWidth", &ShowEnemyHealth::frameWidth)
      .Field("frameHeight", &ShowEnemyHealth::frameHeight)
      .Field("barHeight", &ShowEnemyHealth::barHeight)
      .Field("barMultiply", &ShowEnemyHealth::barMultiply)
      .Field("nameStyle", &ShowEnemyHealth::nameStyle)
      .Field("figureStyle", &ShowEnemyHealth::figureStyle)
      .Field("showSeconds", &ShowEnemyHealth::showSeconds)
      .Field("referenceHeight", &ShowEnemyHealth::referenceHeight);
}

void ShowEnemyHealth::ShowEnemy(GameObject& enemy) {
  auto* status = enemy.GetComponent<StatusC>();
  // A hit on something without a status leaves the previous enemy's display and its deadline as
  // they were.
  if (!status) {
    log::Warning("ShowEnemyHealth: '" + enemy.name() + "' has no StatusC; its health cannot be shown");
    return;
  }
  enemy_ = &enemy;
  status_ = status;
  // Taken at the hit, so a maximum that changes later shows only after the next hit.
  maxHealth_ = status->maxHealth;
  if (name_ != enemy.name()) name_ = enemy.name();
  // Each hit moves the deadline: with the default 4 seconds, a hit at time 10 shows up to and
  // including 14.
  shownUntil_ = world().time().time() + showSeconds;
}

GameObject* ShowEnemyHealth::shownEnemy() const {
  if (world().time().time() > shownUntil_) return nullptr;
  return enemy_.Get();
}

GuiRect ShowEnemyHealth::BarRect(float screenWidth, int32_t health) const {
  // With the defaults on a screen 800 wide, a full bar is 160, the frame starts at 300 and the bar
  // at 320, with its top at 84 + 56 - 19 - 8 = 113.
  const float full = barMultiply * 100;
  const float frameX = (screenWidth - frameWidth) * 0.5f;
  // A maximum of zero gives an empty bar and never reaches BarWidth.
  const float width = maxHealth_ > 0 ? HealthBarC::BarWidth(health, maxHealth_, barMultiply) : 0;
  return {frameX + (frameWidth - full) * 0.5f, top + frameHeight - barHeight - 8, width, barHeight};
}

void ShowEnemyHealth::OnGUI() {
  // A removed enemy still shows, empty, until the display times out: the player sees the kill.
  if (world().time().time() > shownUntil_ || name_.empty()) return;
  const StatusC* status = status_.Get();
  const int32_t health = status && !status->dead ? status->health : 0;

  Overlay& gui = Overlay::Of(world());
  const float scaleBefore = gui.scale();
  const float screenHeight = UiSystem::Of(world()).screenSize().y;
  const float scale = UiSystem::Of(world()).OverlayScale(screenHeight, referenceHeight);
  gui.SetScale(scaleBefore * scale);
  // Drawing multiplies by the scale, so the width is divided by it first: 1600 pixels at a total
  // scale of 2 are 800 GUI pixels, which keeps the frame centred.
  const float screenWidth = UiSystem::Of(world()).screenSize().x / (scaleBefore * scale);

  const GuiRect barRect = BarRect(screenWidth, health);
  const float frameX = (screenWidth - frameWidth) * 0.5f;
  gui.DrawTexture({frameX, top, frameWidth, frameHeight}, frame);
  // By default the name's box is 25 high and ends at 113, just where the bar begins.
  gui.Label({frameX, top + 4, frameWidth, frameHeight - barHeight - 12}, name_, nameStyle);
  if (barRect.width > 0) gui.DrawTexture(barRect, bar);

  // Two 32-bit numbers take at most 11 characters each and the slash one, so 23 of the 32 are
  // enough.
  char* const b = figures_.data();
  char* const end = b + figures_.size();
  char* at = std::to_chars(b, end, health).ptr;
  if (at != end) *at++ = '/';
  at = std::to_chars(at, end, maxHealth_).ptr;
  gui.Label({barRect.x, barRect.y, barMultiply * 100, barHeight}, std::string_view(b, static_cast<size_t>(at - b)),
            figureStyle);
  // The overlay is shared by the world, so its scale is put back for whatever draws next.
  gui.SetScale(scaleBefore);
}

}  // namespace tf::game
