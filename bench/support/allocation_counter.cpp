#include "bench/support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// GCC takes the free() below for a mismatch, not seeing that this operator new is malloc.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long long> gAllocations{0};
}

void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace tf::bench {
long long AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace tf::bench
