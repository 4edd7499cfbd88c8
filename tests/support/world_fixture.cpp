#include "tests/support/world_fixture.h"

namespace tf::test {

WorldFixture::WorldFixture() : world_(std::make_unique<World>(kSeed)) {
  world_->time().SetFixedDeltaTime(kFrameTime);
}

WorldFixture::~WorldFixture() { world_.reset(); }

void WorldFixture::Step(int frames, float dt) {
  for (int i = 0; i < frames; ++i) world_->Step(dt);
}

void WorldFixture::StepSeconds(double seconds, float dt) {
  const double end = world_->time().time() + seconds - 1e-9;
  while (world_->time().time() < end) world_->Step(dt);
}

}  // namespace tf::test
