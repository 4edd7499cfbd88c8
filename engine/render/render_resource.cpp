#include "engine/render/render_resource.h"

#include <atomic>
#include <mutex>

namespace tf {
namespace {
std::atomic<uint64_t> gNextId{1};
std::mutex gReleasedMutex;
int gTrackers = 0;  // back ends that keep copies; without one nothing is recorded
// Never destroyed: resources held in static caches are released after other statics are gone.
std::vector<uint64_t>& Released() {
  static auto* ids = new std::vector<uint64_t>();
  return *ids;
}
}  // namespace

RenderResource::RenderResource() : id_(gNextId.fetch_add(1)) {}

RenderResource::~RenderResource() {
  std::lock_guard lock(gReleasedMutex);
  if (gTrackers > 0) Released().push_back(id_);
}

void RenderResource::SetTracked(bool on) {
  std::lock_guard lock(gReleasedMutex);
  gTrackers += on ? 1 : -1;
  if (gTrackers == 0) Released().clear();
}

void RenderResource::DrainReleased(std::vector<uint64_t>& out) {
  std::lock_guard lock(gReleasedMutex);
  out.insert(out.end(), Released().begin(), Released().end());
  Released().clear();
}

}  // namespace tf
