#pragma once

#include <bit>
#include <cstdint>

#ifdef __SSE__
#include <xmmintrin.h>
#endif

namespace tav::simd4 {

// Four lanes in one 16-byte register (GCC and Clang vector extensions); each lane computes what
// the scalar code would, in the same order, so results are the same bit for bit.
using Floats4 = float __attribute__((vector_size(16)));
using Ints4 = int32_t __attribute__((vector_size(16)));
using Uints4 = uint32_t __attribute__((vector_size(16)));

inline constexpr Ints4 lane_numbers{0, 1, 2, 3};

// x in every lane, its sign kept also when it is a zero.
inline Floats4 broadcast(float x) {
    return Floats4{x, x, x, x};
}

inline Floats4 to_floats(Ints4 v) {
    return __builtin_convertvector(v, Floats4);
}
// Truncates toward zero; only for lanes known to be in the int32 range.
inline Ints4 to_ints(Floats4 v) {
    return __builtin_convertvector(v, Ints4);
}

// a > b ? a : b and a < b ? a : b, lane by lane: b where a is NaN, and b of two equal zeros.
// SSE's maxps and minps are exactly these.
inline Floats4 max_or_second(Floats4 a, Floats4 b) {
#ifdef __SSE__
    return _mm_max_ps(a, b);
#else
    return a > b ? a : b;
#endif
}
inline Floats4 min_or_second(Floats4 a, Floats4 b) {
#ifdef __SSE__
    return _mm_min_ps(a, b);
#else
    return a < b ? a : b;
#endif
}

// The lanes of a comparison's result that are set, lane i as bit i.
inline unsigned lane_bits(Ints4 mask) {
#ifdef __SSE__
    return static_cast<unsigned>(_mm_movemask_ps(std::bit_cast<__m128>(mask)));
#else
    return (mask[0] & 1u) | (mask[1] & 2u) | (mask[2] & 4u) | (mask[3] & 8u);
#endif
}

// Whether every lane of a comparison's result is set.
inline bool all(Ints4 mask) {
    return lane_bits(mask) == 15;
}

}  // namespace tav::simd4
