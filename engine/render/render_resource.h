#pragma once
// The opaque handle by which a render back end knows a mesh or a texture: an id and a version.
// The scene side owns the CPU data; a back end keeps its own copy (GPU buffers, textures) keyed by
// id, uploads again when the version grows, and frees the copies of ids reported as released. The
// scene side never sees what a back end holds.

#include <cstdint>
#include <vector>

namespace tf {

class RenderResource {
 public:
  RenderResource();
  virtual ~RenderResource();
  RenderResource(const RenderResource&) = delete;
  RenderResource& operator=(const RenderResource&) = delete;

  /// Unique for the process lifetime, never reused.
  uint64_t id() const { return id_; }
  /// Grows whenever the contents change (a back end uploads again).
  uint32_t version() const { return version_; }
  void MarkChanged() { ++version_; }

  /// Moves the ids of resources destroyed since the last call into `out` (thread-safe).
  static void DrainReleased(std::vector<uint64_t>& out);
  /// A back end that keeps copies registers while alive; releases are recorded only then.
  static void SetTracked(bool on);

 private:
  uint64_t id_;
  uint32_t version_ = 1;
};

}  // namespace tf
