/*
 * Draws the player's status overlay afresh on each OnGUI call from the figures in the player's
 * StatusC. Status() supplies that component, looking the player up again when the handle no longer
 * resolves, and without it nothing is drawn. OnGUI then sets the overlay scale, draws the frame,
 * the bars, the figures and the captions, and puts the scale back. Awake must run first, because
 * it sets the width of the figure boxes.
 */
#include "game/combat/health_bar_c.h"

#include <algorithm>
#include <charconv>

#include "engine/core/component_registration.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/ui_system.h"
#include "game/combat/status.h"

namespace tf::game {

TF_REGISTER_COMPONENT(HealthBarC);

namespace {

// Appends `value` at `at` and returns the new end; the buffers are sized for the longest figures.
template <class T>
char* Put(char* at, char* end, T value) {
  // No terminator is written, so callers track the returned end. When the digits do not fit, ptr
  // is end and later Puts append nothing.
  return std::to_chars(at, end, value).ptr;
}

char* Put(char* at, char* end, std::string_view text) {
  // Cuts the text to the room left, so a full buffer takes nothing more.
  const size_t n = std::min(text.size(), static_cast<size_t>(end - at));
  return std::copy_n(text.data(), n, at);
}

}  // namespace

void HealthBarC::Describe(ClassBuilder<HealthBarC>& b) {
  b.Field("maxHpBar", &HealthBarC::maxHpBar)
      .Field("hpBar", &HealthBarC::hpBar)
      .Field("mpBar", &HealthBarC::mpBar)
      .Field("expBar", &HealthBarC::expBar)
      .Field("maxHpBarPosition", &HealthBarC::maxHpBarPosition)
      .Field("maxHpBarWidth", &HealthBarC::maxHpBarWidth)
      .Field("maxHpBarHeigh", &HealthBarC::maxHpBarHeigh)
      .Field("hpBarPosition", &HealthBarC::hpBarPosition)
      .Field("mpBarPosition", &HealthBarC::mpBarPosition)
      .Field("expBarPosition", &HealthBarC::expBarPosition)
      .Field("levelPosition", &HealthBarC::levelPosition)
      .Field("barHeight", &HealthBarC::barHeight)
      .Field("expBarHeight", &HealthBarC::expBarHeight)
      .Field("barMultiply", &HealthBarC::barMultiply)
      .Field("textStyle", &HealthBarC::textStyle)
      .Field("hpTextStyle", &HealthBarC::hpTextStyle)
      .Field("player", &HealthBarC::player)
      .Field("showLevel", &HealthBarC::showLevel)
      .Field("levelCaption", &HealthBarC::levelCaption)
      .Field("healthCaption", &HealthBarC::healthCaption)
      .Field("manaCaption", &HealthBarC::manaCaption)
      .Field("captionStyle", &HealthBarC::captionStyle)
      .Field("referenceHeight", &HealthBarC::referenceHeight);
}

void HealthBarC::Awake() {
  if (!player) player = world().FindWithTag("Player");
  // With the default 1.6 this is 160, the width of a full bar, so the figures share the bar's box.
  hptext = barMultiply * 100;
}

float HealthBarC::BarWidth(int32_t current, int32_t maximum, float multiply) {
  // The percent's numerator is whole (64-bit, so huge figures cannot overflow); the division is not.
  const int64_t hundredths = static_cast<int64_t>(current) * 100;
  // 50 of 200 at 1.6 is 5000 / 200 = 25 percent, so 40 pixels wide. Negative figures give 0; there
  // is no upper cap.
  return std::max(0.0f, multiply * (static_cast<float>(hundredths) / static_cast<float>(maximum)));
}

GuiRect HealthBarC::FrameRect() const {
  return {maxHpBarPosition.x, maxHpBarPosition.y, static_cast<float>(maxHpBarWidth), static_cast<float>(maxHpBarHeigh)};
}

StatusC* HealthBarC::Status() {
  GameObject* p = player.Get();
  if (!p) {
    // The player may be spawned after the overlay was created, or replaced.
    p = world().FindWithTag("Player");
    if (!p) return nullptr;
    player = p;
  }
  // The cached component counts only while it sits on the current player, so a replaced player
  // gets a fresh lookup.
  StatusC* status = status_.Get();
  if (status && &status->gameObject() == p) return status;
  status = p->GetComponent<StatusC>();
  status_ = status;
  // Status() runs at every OnGUI, so the object already warned about is remembered to keep the log
  // to one line for it.
  if (!status && warnedAbout_ != p) {
    log::Warning("HealthBarC '" + gameObject().name() + "': player '" + p->name() + "' has no StatusC; nothing drawn");
    warnedAbout_ = p;
  }
  return status;
}

float HealthBarC::ScaleFor(float screenHeight) const {
  return UiSystem::Of(world()).OverlayScale(screenHeight, referenceHeight);
}

void HealthBarC::OnGUI() {
  const StatusC* s = Status();
  if (!s) return;
  if (healthCleared && s->health > 0) healthCleared = false;  // revived
  Overlay& gui = Overlay::Of(world());
  const float bar = static_cast<float>(barHeight);
  // The scale is the overlay's for the rest of the frame: put back what the frame had.
  const float scaleBefore = gui.scale();
  // Multiplies the scale already in force. A return added between here and the restoring SetScale
  // would leave later overlay drawing scaled.
  gui.SetScale(scaleBefore * ScaleFor(UiSystem::Of(world()).screenSize().y));

  gui.DrawTexture(FrameRect(), maxHpBar);
  // A bar with no maximum is left out rather than divided by zero.
  if (s->maxHealth > 0 && !healthCleared)
    gui.DrawTexture({hpBarPosition.x, hpBarPosition.y, BarWidth(s->health, s->maxHealth, barMultiply), bar}, hpBar);
  if (s->maxMana > 0) {
    // Mana is fractional and BarWidth takes whole figures, so the width is worked out here: 30 of
    // 120 is 25 percent, 40 pixels at 1.6.
    const float width = std::max(0.0f, (s->mana * 100 / static_cast<float>(s->maxMana)) * barMultiply);
    gui.DrawTexture({mpBarPosition.x, mpBarPosition.y, width, bar}, mpBar);
  }
  if (s->maxExp > 0 && showLevel)
    gui.DrawTexture({expBarPosition.x, expBarPosition.y, BarWidth(s->exp, s->maxExp, barMultiply),
                     static_cast<float>(expBarHeight)},
                    expBar);

  if (showLevel) {
    char* const lb = level_.data();
    char* lend = Put(lb, lb + level_.size(), static_cast<float>(s->level));
    gui.Label({levelPosition.x, levelPosition.y, kLevelLabelSize, kLevelLabelSize}, std::string_view(lb, lend - lb),
              textStyle);
  }

  if (!healthCleared) {
    // The longest pair, two 11-character int32 figures and the slash, takes 23 of the 32
    // characters.
    char* const hb = health_.data();
    char* const hcap = hb + health_.size();
    char* hend = Put(hb, hcap, s->health);
    hend = Put(hend, hcap, std::string_view("/"));
    hend = Put(hend, hcap, s->maxHealth);
    gui.Label({hpBarPosition.x, hpBarPosition.y, hptext, bar}, std::string_view(hb, hend - hb), hpTextStyle);
  }

  // The mana figure stays when healthCleared hides the health one.
  char* const mb = mana_.data();
  char* const mcap = mb + mana_.size();
  char* mend = Put(mb, mcap, s->mana);
  mend = Put(mend, mcap, std::string_view("/"));
  mend = Put(mend, mcap, s->maxMana);
  gui.Label({mpBarPosition.x, mpBarPosition.y, hptext, bar}, std::string_view(mb, mend - mb), hpTextStyle);

  // The caption names the level figure, so it goes where the figure goes (hidden in a quest).
  if (showLevel && !levelCaption.empty())
    gui.Label({levelPosition.x, levelPosition.y - kCaptionHeight, kLevelLabelSize, kCaptionHeight}, levelCaption,
              captionStyle);
  // With the default positions this is 152 - 6 - 40 = 106, so the caption box ends 6 pixels left
  // of the bar.
  const float captionX = hpBarPosition.x - kCaptionGap - kCaptionWidth;
  if (!healthCaption.empty()) gui.Label({captionX, hpBarPosition.y, kCaptionWidth, bar}, healthCaption, captionStyle);
  if (!manaCaption.empty())
    gui.Label({mpBarPosition.x - kCaptionGap - kCaptionWidth, mpBarPosition.y, kCaptionWidth, bar}, manaCaption, captionStyle);
  gui.SetScale(scaleBefore);
}

}  // namespace tf::game
