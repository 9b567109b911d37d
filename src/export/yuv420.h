#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tav {

// Bytes of a width × height picture in planar YUV 4:2:0: the luma plane, then the blue and red
// chroma planes at half the width and height, rounded up.
std::size_t yuv420_size(uint32_t width, uint32_t height);

// Converts opaque RGBA pixels (alpha ignored) into planar YUV 4:2:0 with the BT.709 matrix in the
// video range (luma 16..235, chroma 16..240), as H.264 players expect from HD video. Each chroma
// sample is that of the mean colour of its 2 × 2 pixels (fewer at an odd edge). `yuv` holds
// yuv420_size(width, height) bytes.
void rgba_to_yuv420(std::span<const uint8_t> rgba, uint32_t width, uint32_t height,
                    std::span<uint8_t> yuv);

}  // namespace tav
