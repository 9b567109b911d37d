#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "gfx/png.h"

namespace tav {

// A decoded picture is at most this many pixels a side.
inline constexpr uint32_t max_picture_side = 2048;
// A file whose header claims more pixels than this is not decoded: 2^28 pixels are 1 GiB of RGBA.
inline constexpr uint64_t max_picture_pixels = uint64_t{1} << 28;

struct PictureSize {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

// The size a picture of `width` × `height` (each at least 1) is decoded at: itself when both sides
// are at most 2048, otherwise scaled by r = min(2048 / width, 2048 / height) in double precision,
// each side rounded to nearest (halves away from zero) and at least 1. Never larger than the
// picture.
PictureSize fitted_picture_size(uint32_t width, uint32_t height);

// The picture in the file, recognised by its content (PNG, JPEG, GIF, BMP and the other formats
// stb_image reads, and WebP through libwebp), as 8-bit RGBA at `fitted_picture_size`: a larger
// picture is shrunk by averaging the box of source pixels that falls on each target pixel. None
// when the path is no regular file or cannot be read, when the format is not known, when the file
// is damaged or cut short, and when its header claims more than `max_picture_pixels`. While it
// shrinks it holds the decoded picture and the result, nothing more than a row of sums besides.
// Safe from any thread.
std::optional<gfx::RgbaImage> decode_picture(const std::filesystem::path& path);

// The size in pixels that the picture file's header gives, read the way decode_picture reads it:
// only as far into the file as the header goes, and never waiting (a FIFO is refused at once).
// The error says why there is none: the system's sentence for a file that can't be opened,
// "Not a regular file" for a folder, a FIFO or a device, stb_image's reason for a header it can't
// read ("unknown image type"), or "too large ({w} x {h} pixels)" beyond `max_picture_pixels`, a
// picture decode_picture refuses.
std::expected<PictureSize, std::string> read_picture_size(const std::filesystem::path& path);

// The same for a picture held in memory (an embedded one).
std::optional<gfx::RgbaImage> decode_picture_bytes(std::span<const uint8_t> bytes);

}  // namespace tav
