#pragma once
// Identity of a CPU-side resource (mesh, texture) that a renderer mirrors on the GPU. Renderers key
// their GPU copies by id, re-upload when the version changes, and free the copies of ids reported
// as released.

#include <cstdint>
#include <vector>

namespace tf {

class GpuResource {
 public:
  GpuResource();
  virtual ~GpuResource();
  GpuResource(const GpuResource&) = delete;
  GpuResource& operator=(const GpuResource&) = delete;

  /// Unique for the process lifetime, never reused.
  uint64_t id() const { return id_; }
  /// Grows whenever the contents change (a renderer uploads again).
  uint32_t version() const { return version_; }
  void MarkChanged() { ++version_; }

  /// Moves the ids of resources destroyed since the last call into `out` (thread-safe).
  static void DrainReleased(std::vector<uint64_t>& out);
  /// A renderer that mirrors resources registers while alive; releases are recorded only then.
  static void SetTracked(bool on);

 private:
  uint64_t id_;
  uint32_t version_ = 1;
};

}  // namespace tf
