#include "tests/support/world_fixture.h"

namespace tf::test {

WorldFixture::WorldFixture() { ResetWorld(); }

void WorldFixture::ResetWorld() {
  world_.reset();  // before the loader its objects may still ask for templates
  scenes_.reset();
  world_ = std::make_unique<World>(kSeed);
  scenes_ = std::make_unique<SceneLoader>(*world_, DefaultContentRoot());
  world_->time().SetFixedDeltaTime(kFrameTime);
  world_->SetSceneSource(scenes_.get());
}

WorldFixture::~WorldFixture() {
  // The world goes first: its objects' last hooks may still look up templates.
  world_.reset();
  scenes_.reset();
}

void WorldFixture::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) world_->Step(dt);
}

void WorldFixture::StepSeconds(double seconds, float dt) {
  const double end = world_->time().time() + seconds - 1e-9;
  while (world_->time().time() < end) world_->Step(dt);
}

std::vector<GameObject*> WorldFixture::LoadJson(const std::string& json, const std::string& label) {
  return scenes_->LoadFromString(json, label);
}

}  // namespace tf::test
