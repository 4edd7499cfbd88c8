// Animation cost per frame: 100 creatures of 9 parts each, half on the legacy player (a looping
// swim plus a bite on an upper layer restricted to the head) and half on the state machine
// (swim/idle on a float parameter with 0.2 s cross-fades), advanced and posed by one world step.

#include <benchmark/benchmark.h>

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace tf {
namespace {


GameObject* Model(World& w, int i) {
  GameObject* m = w.CreateObject("Creature" + std::to_string(i));
  m->transform().SetPosition(Vec3(float(i), 0, 0));
  GameObject* body = w.CreateObject("Body", m);
  GameObject* head = w.CreateObject("Head", body);
  head->transform().SetLocalPosition({0, 0, 0.6f});
  w.CreateObject("Jaw", head)->transform().SetLocalPosition({0, -0.1f, 0.2f});
  GameObject* tail = w.CreateObject("Tail", body);
  tail->transform().SetLocalPosition({0, 0, -0.7f});
  w.CreateObject("TailTip", tail)->transform().SetLocalPosition({0, 0, -0.5f});
  w.CreateObject("FinL", body)->transform().SetLocalPosition({-0.4f, 0, 0});
  w.CreateObject("FinR", body)->transform().SetLocalPosition({0.4f, 0, 0});
  w.CreateObject("LegFL", body)->transform().SetLocalPosition({-0.3f, -0.3f, 0.3f});
  return m;
}

void BM_AnimateHundredCreatures(benchmark::State& state) {
  World w;
  std::vector<Animation*> legacy;
  std::vector<Animator*> machines;
  for (int i = 0; i < 100; ++i) {
    GameObject* m = Model(w, i);
    if (i % 2 == 0) {
      auto* a = m->AddComponent<Animation>();
      a->AddClip(AnimationClip::Make("swim", 1, WrapMode::Loop, PoseRecipe::Swim));
      a->AddClip(AnimationClip::Make("bite", 0.5f, WrapMode::Loop, PoseRecipe::Bite));
      a->State("bite")->layer = 15;
      a->State("bite")->AddMixingTransform(&m->transform().Find("Body/Head")->transform());
      a->Play("swim");
      a->Play("bite");
      legacy.push_back(a);
    } else {
      m->SetActive(false);
      auto* a = m->AddComponent<Animator>();
      a->clips = {AnimationClip::Make("idle", 2, WrapMode::Loop, PoseRecipe::Idle), AnimationClip::Make("swim", 1, WrapMode::Loop, PoseRecipe::Swim)};
      a->parameters = {{"vertical", AnimatorParameterType::Float, 0}};
      a->states = {{"idle", "", 1, 0}, {"swim", "", 1, 0}};
      AnimatorTransitionDesc go, stop;
      go.from = "idle", go.to = "swim", go.duration = 0.2f, go.conditions = {{"vertical", AnimatorConditionMode::Greater, 0.1f}};
      stop.from = "swim", stop.to = "idle", stop.duration = 0.2f, stop.conditions = {{"vertical", AnimatorConditionMode::Less, 0.1f}};
      a->transitions = {go, stop};
      m->SetActive(true);
      machines.push_back(a);
    }
  }
  int64_t frame = 0;
  for (auto _ : state) {
    // Flip the machines' stick every second so cross-fades are part of the cost.
    if (frame % 60 == 0)
      for (Animator* a : machines) a->SetFloat("vertical", (frame / 60) % 2 ? 0.0f : 1.0f);
    w.Step(1.0f / 60.0f);
    ++frame;
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_AnimateHundredCreatures);

}  // namespace
}  // namespace tf
