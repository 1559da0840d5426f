// The engine's one seeded random generator. Range(float a, float b) includes both ends;
// Range(int a, int b) is in [a, b) for counts and indexes (b <= a answers a).
#pragma once

#include <cstdint>

namespace rf {

class Random {
public:
    static void InitState(uint64_t seed);
    static float Range(float a, float b);
    static int Range(int a, int b);
    /// In [0, 1], both ends included.
    static float Value();
    static uint64_t NextBits();
};

}  // namespace rf
