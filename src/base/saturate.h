#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace tav {

// Float to integer, truncating toward zero and saturating at the integer's range; NaN gives 0.
template <std::integral I, std::floating_point F>
constexpr I saturate_cast(F value) {
    using limits = std::numeric_limits<I>;
    if (std::isnan(value)) return 0;
    if (value <= static_cast<F>(limits::min())) return limits::min();
    // The float form of max() may round up to 2^N, which is already out of range.
    if (value >= static_cast<F>(limits::max())) return limits::max();
    return static_cast<I>(value);
}

}  // namespace tav
