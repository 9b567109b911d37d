#include "export/picture_file.h"

#include <array>
#include <cctype>
#include <climits>
#include <string_view>
#include <utility>

#include <fmt/core.h>
#include <stb/stb_image_write.h>

#include "platform/atomic_file.h"
#include "platform/errno_text.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

constexpr int jpeg_quality = 90;

constexpr std::array<std::pair<std::string_view, PictureFormat>, 7> format_words = {{
    {"png", PictureFormat::Png},
    {"apng", PictureFormat::Png},
    {"jpg", PictureFormat::Jpeg},
    {"jpeg", PictureFormat::Jpeg},
    {"jfif", PictureFormat::Jpeg},
    {"gif", PictureFormat::Gif},
    {"bmp", PictureFormat::Bmp},
}};

std::unexpected<std::string> cannot_save(std::string_view why) {
    return std::unexpected(fmt::format("Couldn't save the picture: {}", why));
}

void append_bytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

// The picture in a format of stb's, in memory; false when stb fails.
bool encode_with_stb(PictureFormat format, int width, int height, const uint8_t* rgba,
                     std::string& out) {
    switch (format) {
        case PictureFormat::Png:
            return stbi_write_png_to_func(append_bytes, &out, width, height, 4, rgba, width * 4) !=
                   0;
        case PictureFormat::Jpeg:
            return stbi_write_jpg_to_func(append_bytes, &out, width, height, 4, rgba,
                                          jpeg_quality) != 0;
        case PictureFormat::Bmp:
            return stbi_write_bmp_to_func(append_bytes, &out, width, height, 4, rgba) != 0;
        case PictureFormat::Gif:
            break;
    }
    return false;
}

}  // namespace

std::optional<PictureFormat> picture_format_for_path(const fs::path& path) {
    std::string extension = path.extension().string();
    if (extension.size() < 2) return std::nullopt;
    extension.erase(0, 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [word, format] : format_words) {
        if (word == extension) return format;
    }
    return std::nullopt;
}

std::expected<void, std::string> save_picture(const fs::path& path, uint32_t width, uint32_t height,
                                              std::span<const uint8_t> rgba) {
    const std::optional<PictureFormat> format = picture_format_for_path(path);
    if (!format) {
        const std::string extension = path.extension().string();
        return cannot_save(
            extension.size() < 2
                ? "the file name has no extension to choose a format by."
                : fmt::format("there is no encoder for the \"{}\" format.", extension.substr(1)));
    }
    if (width == 0 || height == 0) return cannot_save("the picture has no pixels.");
    // stb takes sizes and the row length in bytes as ints; GIF's screen holds 16 bits.
    if (width > INT_MAX / 4 || height > INT_MAX || rgba.size() / 4 / width < height) {
        return cannot_save(
            fmt::format("{} bytes don't hold a {} by {} picture.", rgba.size(), width, height));
    }
    std::string encoded;
    if (!encode_with_stb(*format, static_cast<int>(width), static_cast<int>(height), rgba.data(),
                         encoded)) {
        return cannot_save("the encoder failed.");
    }
    if (const std::expected<void, int> written = write_file_atomic_errno(path, encoded); !written) {
        return cannot_save(errno_text(written.error()) + ".");
    }
    return {};
}

}  // namespace tav
