#include "engine/core/routine_frames.h"

#include <array>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TF_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TF_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TF_POISON(p, n) ((void)(p), (void)(n))
#define TF_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace tf::routine_frames {
namespace {

constexpr std::size_t kGranule = 64;       // sizes are rounded up to this
constexpr std::size_t kClasses = 32;       // frames up to 2 KiB are recycled; larger go to the heap
constexpr std::size_t kMaxKeptPerClass = 4096;
// Cache-line aligned, so a routine's record and its first locals share predictable lines.
constexpr std::align_val_t kAlign{64};

struct FreeBlock {
  FreeBlock* next;
};

struct FreeLists {
  std::array<FreeBlock*, kClasses> heads{};
  std::array<std::size_t, kClasses> counts{};
  std::size_t kept = 0;

  ~FreeLists() {
    for (std::size_t c = 0; c < kClasses; ++c) {
      const std::size_t bytes = (c + 1) * kGranule;
      for (FreeBlock* b = heads[c]; b;) {
        TF_UNPOISON(b, bytes);
        FreeBlock* next = b->next;
        ::operator delete(b, bytes, kAlign);
        b = next;
      }
    }
  }
};

// One set per thread: a frame freed on another thread than it was made on simply joins that
// thread's lists.
thread_local FreeLists lists;

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }

}  // namespace

void* Allocate(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) return ::operator new(size, kAlign);
  const std::size_t bytes = (c + 1) * kGranule;
  if (FreeBlock* b = lists.heads[c]) {
    TF_UNPOISON(b, bytes);
    lists.heads[c] = b->next;
    --lists.counts[c];
    --lists.kept;
    return b;
  }
  return ::operator new(bytes, kAlign);
}

void Free(void* frame, std::size_t size) noexcept {
  const std::size_t c = ClassOf(size);
  if (c >= kClasses) {
    ::operator delete(frame, size, kAlign);
    return;
  }
  const std::size_t bytes = (c + 1) * kGranule;
  if (lists.counts[c] >= kMaxKeptPerClass) {
    ::operator delete(frame, bytes, kAlign);
    return;
  }
  auto* b = static_cast<FreeBlock*>(frame);
  b->next = lists.heads[c];
  lists.heads[c] = b;
  ++lists.counts[c];
  ++lists.kept;
  TF_POISON(b, bytes);
}

std::size_t KeptCount() { return lists.kept; }

}  // namespace tf::routine_frames
