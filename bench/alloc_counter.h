// The benchmark program's allocation counter (the counting operator new lives in
// gym_bench.cpp): switch counting on for this thread around the code measured.
#pragma once

#include <cstdint>

namespace rfbench {
void CountAllocations(bool on);
/// Allocations counted so far, on every thread that had counting on.
uint64_t Allocations();
}  // namespace rfbench
