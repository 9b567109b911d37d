#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tav::gfx {

// Pixels of 4 bytes R, G, B, A, row after row from the top, without gaps.
struct RgbaImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;
};

// Saves the pixels as an 8-bit RGBA PNG, written whole. The bytes are stored as given, so the
// translucent pixels of a premultiplied frame show darker in a viewer; opaque ones are exact.
std::expected<void, std::string> write_png(const std::filesystem::path& path, uint32_t width,
                                           uint32_t height, std::span<const uint8_t> rgba);

// The PNG write_png saves, encoded into `png` (emptied first) by libpng: zlib level 2, every row
// with the Up filter. `png` keeps its capacity, so a caller encoding frame after frame into one
// string allocates no new output buffer. Fails with why, to follow "Couldn't save PATH: ": the
// picture has no pixels, is too large for PNG, or `rgba` is not width × height × 4 bytes.
std::expected<void, std::string> encode_png(uint32_t width, uint32_t height,
                                            std::span<const uint8_t> rgba, std::string& png);

// Reads a PNG (or another picture format stb knows) as RGBA bytes.
std::expected<RgbaImage, std::string> read_png(const std::filesystem::path& path);

// The width and height a PNG's header gives, from its first 24 bytes without decoding anything;
// nothing when the file can't be read or doesn't begin as a PNG.
std::optional<std::array<uint32_t, 2>> read_png_size(const std::filesystem::path& path);

}  // namespace tav::gfx
