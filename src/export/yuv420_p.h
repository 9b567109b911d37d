#pragma once

#include <cstdint>
#include <span>

namespace tav {

// rgba_to_yuv420 in AVX2 registers or without them, so that both can be checked on one machine;
// both give the same bytes. AVX2 only where has_avx2() holds (base/cpu_clones.h).
void rgba_to_yuv420_on(bool avx2, std::span<const uint8_t> rgba, uint32_t width, uint32_t height,
                       std::span<uint8_t> yuv);

}  // namespace tav
