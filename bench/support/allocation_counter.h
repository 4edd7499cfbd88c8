#pragma once
// Every benchmark program counts heap allocations (operator new is replaced in
// allocation_counter.cpp), so a benchmark can show that a steady-state frame makes none.

namespace tf::bench {

/// Heap allocations made by this process so far.
long long AllocationCount();

}  // namespace tf::bench
