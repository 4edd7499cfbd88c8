#pragma once
// A creature model for the animation tests: Model > Body > (Head > Jaw, Tail, FinL, FinR, LegFL).

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/transform.h"
#include "tests/support/world_fixture.h"

namespace tf::test {


class AnimFixture : public WorldFixture {
 public:
  GameObject* model = nullptr;
  GameObject *body = nullptr, *head = nullptr, *jaw = nullptr, *tail = nullptr, *finL = nullptr, *leg = nullptr;

  void BuildModel() {
    model = Make("Model");
    body = Make("Body", model);
    head = Make("Head", body);
    head->transform().SetLocalPosition({0, 0, 0.6f});
    jaw = Make("Jaw", head);
    jaw->transform().SetLocalPosition({0, -0.1f, 0.2f});
    tail = Make("Tail", body);
    tail->transform().SetLocalPosition({0, 0, -0.7f});
    finL = Make("FinL", body);
    finL->transform().SetLocalPosition({-0.4f, 0, 0});
    leg = Make("LegFL", body);
    leg->transform().SetLocalPosition({-0.3f, -0.3f, 0.3f});
    Make("Hat", head);  // not a part: never moved
  }

  /// Degrees between a part's local rotation and identity.
  static float AngleOf(const GameObject* o) {
    const Quat q = o->transform().localRotation();
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(q.w))));
  }
};

}  // namespace tf::test
