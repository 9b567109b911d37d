#pragma once

#include <cstdint>
#include <span>

namespace tav {

// How many pixels at a time rgba_to_yuv420 converts: one (the plain arithmetic, the others'
// measure), four in SSE2 registers, or eight in AVX2 ones where has_avx2() holds
// (base/cpu_clones.h). All give the same bytes.
enum class Yuv420Lanes : uint8_t { one, four, eight };

// rgba_to_yuv420 on the lanes given, so that each can be checked on one machine.
void rgba_to_yuv420_on(Yuv420Lanes lanes, std::span<const uint8_t> rgba, uint32_t width,
                       uint32_t height, std::span<uint8_t> yuv);

}  // namespace tav
