#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tav {

// The formats a still is saved in.
enum class PictureFormat : uint8_t { Png, Jpeg, Gif, Bmp };

// The format an output path's extension names, in any letter case: png or apng PNG; jpg, jpeg or
// jfif JPEG; gif GIF; bmp BMP. None for any other extension and for a path without one.
std::optional<PictureFormat> picture_format_for_path(const std::filesystem::path& path);

// The format a picture at `path` is saved in, or the sentence save_picture fails with when the
// extension names none: "Couldn't save the picture: " and why.
std::expected<PictureFormat, std::string> picture_format_to_save(const std::filesystem::path& path);

// Saves a width × height RGBA picture (the first width × height × 4 bytes of `rgba`) in the format
// its path names, written whole (a temporary file renamed into place). PNG and BMP keep the
// alpha channel; JPEG (quality 90) drops it, and so does GIF, whose 256 colours are learnt from the
// picture (finished frames are opaque). Every failure is "Couldn't save the picture: " and what
// went wrong, in a sentence: no format, an encoder that failed, a file that cannot be written.
std::expected<void, std::string> save_picture(const std::filesystem::path& path, uint32_t width,
                                              uint32_t height, std::span<const uint8_t> rgba);

}  // namespace tav
