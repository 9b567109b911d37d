#pragma once

#include <cstdint>

#include "raster/simd4_p.h"

namespace tav::lanes {

// Code written once for four and for eight pixels at a time: the vector types of N lanes, and
// simd4's operations with their eight-lane twins under one name, told apart by their vectors.
// Eight lanes are one register in functions marked TAV_AVX2_ONLY (base/cpu_clones.h), two
// elsewhere; each lane computes what the scalar code would, as simd4's do, so both widths give the
// same bits. A function taking or giving eight lanes is always inlined: called out of line from
// AVX2 code, it would take its vectors in other registers than the caller gives them.
using Floats8 = float __attribute__((vector_size(32)));
using Ints8 = int32_t __attribute__((vector_size(32)));
using Uints8 = uint32_t __attribute__((vector_size(32)));

template <int N>
struct Types;
template <>
struct Types<4> {
    using Floats = simd4::Floats4;
    using Ints = simd4::Ints4;
    using Uints = simd4::Uints4;
};
template <>
struct Types<8> {
    using Floats = Floats8;
    using Ints = Ints8;
    using Uints = Uints8;
};

template <int N>
using Floats = typename Types<N>::Floats;
template <int N>
using Ints = typename Types<N>::Ints;
template <int N>
using Uints = typename Types<N>::Uints;

// 0, 1, ..., N - 1.
template <int N>
[[gnu::always_inline]] inline Ints<N> numbers() {
    if constexpr (N == 4) {
        return simd4::lane_numbers;
    } else {
        return Ints8{0, 1, 2, 3, 4, 5, 6, 7};
    }
}

// x in every lane, its sign kept also when it is a zero.
template <int N>
[[gnu::always_inline]] inline Floats<N> broadcast(float x) {
    if constexpr (N == 4) {
        return simd4::broadcast(x);
    } else {
        return Floats8{x, x, x, x, x, x, x, x};
    }
}

template <int N>
[[gnu::always_inline]] inline Floats<N> to_floats(Ints<N> v) {
    return __builtin_convertvector(v, Floats<N>);
}
// Truncates toward zero; only for lanes known to be in the int32 range.
template <int N>
[[gnu::always_inline]] inline Ints<N> to_ints(Floats<N> v) {
    return __builtin_convertvector(v, Ints<N>);
}

// a > b ? a : b and a < b ? a : b, lane by lane, as simd4's: one instruction each where AVX is
// there.
template <int N>
[[gnu::always_inline]] inline Floats<N> max_or_second(Floats<N> a, Floats<N> b) {
    if constexpr (N == 4) {
        return simd4::max_or_second(a, b);
    } else {
        return a > b ? a : b;
    }
}
template <int N>
[[gnu::always_inline]] inline Floats<N> min_or_second(Floats<N> a, Floats<N> b) {
    if constexpr (N == 4) {
        return simd4::min_or_second(a, b);
    } else {
        return a < b ? a : b;
    }
}

// Whether every lane of a comparison's result is set.
template <int N>
[[gnu::always_inline]] inline bool all(Ints<N> mask) {
    if constexpr (N == 4) {
        return simd4::all(mask);
    } else {
        return simd4::all(__builtin_shufflevector(mask, mask, 0, 1, 2, 3) &
                          __builtin_shufflevector(mask, mask, 4, 5, 6, 7));
    }
}

// Lanes 4k to 4k + 3.
template <class V>
[[gnu::always_inline]] inline auto four(V v, int k) {
    if constexpr (sizeof(V) == 16) {
        return v;
    } else {
        return k == 0 ? __builtin_shufflevector(v, v, 0, 1, 2, 3)
                      : __builtin_shufflevector(v, v, 4, 5, 6, 7);
    }
}

// Lanes 0, 2, 4, ... and 1, 3, 5, ... of a followed by b.
template <int N>
[[gnu::always_inline]] inline Uints<N> even_lanes(Uints<N> a, Uints<N> b) {
    if constexpr (N == 4) {
        return __builtin_shufflevector(a, b, 0, 2, 4, 6);
    } else {
        return __builtin_shufflevector(a, b, 0, 2, 4, 6, 8, 10, 12, 14);
    }
}
template <int N>
[[gnu::always_inline]] inline Uints<N> odd_lanes(Uints<N> a, Uints<N> b) {
    if constexpr (N == 4) {
        return __builtin_shufflevector(a, b, 1, 3, 5, 7);
    } else {
        return __builtin_shufflevector(a, b, 1, 3, 5, 7, 9, 11, 13, 15);
    }
}

// Four lanes followed by four more.
template <class V4>
[[gnu::always_inline]] inline auto joined(V4 low, V4 high) {
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7);
}

}  // namespace tav::lanes
