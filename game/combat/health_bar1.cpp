/*
 * Keeps a creature's health image in step with its StatusC. Start finds that component on this
 * object or a parent, copies its figures and writes the name label, and sets ready_ last. Update
 * does nothing until ready_ is true, then moves the image's fill towards the current health share.
 */
#include "game/combat/health_bar1.h"

#include <algorithm>
#include <string>

#include "engine/core/component_registration.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/combat/status.h"

namespace tf::game {

TF_REGISTER_COMPONENT(HealthBar1);

void HealthBar1::Describe(ClassBuilder<HealthBar1>& b) {
  b.Field("NameText", &HealthBar1::NameText)
      .Field("_healthSlider", &HealthBar1::_healthSlider)
      .Field("_currentHealth", &HealthBar1::_currentHealth)
      .Field("_maxHealth", &HealthBar1::_maxHealth);
}

void HealthBar1::Start() {
  // The bar may sit on the creature itself or on a canvas under it.
  StatusC* status = GetComponentInParent<StatusC>();
  if (!status || !_healthSlider) {
    log::Warning("HealthBar1 '" + gameObject().name() + "': " +
                 (!status ? "no StatusC on the creature" : "no _healthSlider image") + "; the bar stays as it is");
    return;
  }
  // Update divides by the maximum copied below, so a zero or negative one must not get past here.
  if (status->maxHealth <= 0) {
    log::Warning("HealthBar1 '" + gameObject().name() + "': the creature's maxHealth is " +
                 std::to_string(status->maxHealth) + "; the bar stays as it is");
    return;
  }
  status_ = status;
  _maxHealth = status->maxHealth;
  _currentHealth = status->health;
  if (Text* name = NameText.Get()) name->SetText(status->gameObject().name());
  ready_ = true;
}

void HealthBar1::Update() {
  if (!ready_) return;
  StatusC* status = status_.Get();
  Image* slider = _healthSlider.Get();
  // A creature at full health leaves the bar alone.
  if (!status || !slider || status->health >= status->maxHealth) return;
  _currentHealth = status->health;
  // Health 30 of a starting maximum of 120 gives 0.25; the clamp holds negative health at 0.
  const float target = std::clamp(static_cast<float>(_currentHealth) / static_cast<float>(_maxHealth), 0.0f, 1.0f);
  // A 0.02 s fixed step gives 0.05, so a fill of 1.0 aiming at 0.5 becomes 0.975.
  const float t = std::clamp(world().time().fixedDeltaTime() * kEaseRate, 0.0f, 1.0f);
  slider->fillAmount += (target - slider->fillAmount) * t;
}

}  // namespace tf::game
