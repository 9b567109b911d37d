#pragma once

#include <cstdint>

namespace tav::simd4 {

// Four lanes in one 16-byte register (GCC and Clang vector extensions); each lane computes what
// the scalar code would, in the same order, so results are the same bit for bit.
using Floats4 = float __attribute__((vector_size(16)));
using Ints4 = int32_t __attribute__((vector_size(16)));
using Uints4 = uint32_t __attribute__((vector_size(16)));

inline constexpr Ints4 lane_numbers{0, 1, 2, 3};

inline Floats4 to_floats(Ints4 v) {
    return __builtin_convertvector(v, Floats4);
}
// Truncates toward zero; only for lanes known to be in the int32 range.
inline Ints4 to_ints(Floats4 v) {
    return __builtin_convertvector(v, Ints4);
}

}  // namespace tav::simd4
