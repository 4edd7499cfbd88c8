/*
 * Raises its object and ages it in Update, then draws the text in OnGUI with an opacity taken from
 * the same age. Removal is requested once, when the age reaches duration. Drawing exists only in
 * builds with the camera; without it the text still rises and expires.
 */
#include "packages/popuptext/popup_text.h"

#include <algorithm>

#include "engine/core/component_registration.h"
#include "engine/core/world.h"
#include "engine/ui/overlay.h"
#ifdef TF_POPUPTEXT_WITH_CAMERA
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#endif

namespace tf {

TF_REGISTER_COMPONENT(PopupText);

namespace {
constexpr float kLabelWidth = 160;
}

void PopupText::Describe(ClassBuilder<PopupText>& b) {
  b.Field("text", &PopupText::text)
      .Field("color", &PopupText::color)
      .Field("riseSpeed", &PopupText::riseSpeed)
      .Field("duration", &PopupText::duration)
      .Field("fontSize", &PopupText::fontSize);
}

float PopupText::alpha() const {
  // Avoids dividing by zero below. Otherwise the fade is linear: age 0.5 of duration 2 gives 0.75.
  if (duration <= 0) return 0;
  return std::clamp(1.0f - age_ / duration, 0.0f, 1.0f);
}

void PopupText::Update() {
  const float dt = world().time().deltaTime();
  age_ += dt;
  transform().SetPosition(transform().position() + Vec3(0, riseSpeed * dt, 0));
  if (!leaving_ && age_ >= duration) {
    leaving_ = true;
    world().Destroy(&gameObject());
  }
}

void PopupText::OnGUI() {
#ifdef TF_POPUPTEXT_WITH_CAMERA
  const Camera* cam = Camera::Main(world());
  if (!cam || text.empty()) return;
  const Vec3 screen = cam->WorldToScreenPoint(transform().position());
  if (screen.z <= 0) return;  // behind the camera
  const float height = static_cast<float>(world().State<ScreenSize>().height);
  const float line = static_cast<float>(fontSize > 0 ? fontSize : Overlay::kDefaultFontSize) * 1.5f;
  GuiStyle style;
  style.fontSize = fontSize;
  style.textColor = Color{color.r, color.g, color.b, color.a * alpha()};
  style.alignment = TextAnchor::MiddleCenter;
  style.wordWrap = false;
  // Screen points count up from the bottom but labels down from the top, so y is flipped: in a
  // window 720 high, y 500 with a line of 30 puts the label's top at 205.
  Overlay::Of(world()).Label({screen.x - kLabelWidth / 2, height - screen.y - line / 2, kLabelWidth, line}, text,
                             style);
#endif
}

}  // namespace tf
