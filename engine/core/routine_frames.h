#pragma once
// Recycles the memory of routine frames. Starting a routine allocates its coroutine frame; most
// routines are short and of a few sizes, so freed frames are kept in per-size free lists of the
// thread and handed out again without reaching the heap. ASan builds poison a kept frame, so a
// use after the routine ended is still caught.

#include <cstddef>

namespace tf::routine_frames {

/// Memory for a coroutine frame of `size` bytes (aligned to a 64-byte cache line).
void* Allocate(std::size_t size);
/// Returns a frame from Allocate(size) to the free list of its size.
void Free(void* frame, std::size_t size) noexcept;

/// Frames kept for reuse on this thread (for tests).
std::size_t KeptCount();

}  // namespace tf::routine_frames
