#include "gfx/png.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <memory>
#include <string_view>

#include <fmt/core.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "platform/atomic_file.h"
#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"

namespace tav::gfx {
namespace {

void append_bytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

}  // namespace

std::expected<void, std::string> write_png(const std::filesystem::path& path, uint32_t width,
                                           uint32_t height, std::span<const uint8_t> rgba) {
    auto fail = [&path](std::string_view why) {
        return std::unexpected(fmt::format("Couldn't save {}: {}.", path.string(), why));
    };
    const std::size_t needed = static_cast<std::size_t>(width) * height * 4;
    if (width == 0 || height == 0) return fail("the picture has no pixels");
    // stb takes the row length in bytes as an int.
    if (width > INT_MAX / 4 || height > INT_MAX) return fail("the picture is too large for PNG");
    if (rgba.size() != needed) {
        return fail(fmt::format("a {} by {} picture needs {} bytes of pixels, not {}", width,
                                height, needed, rgba.size()));
    }
    std::string png;
    const int w = static_cast<int>(width);
    if (stbi_write_png_to_func(append_bytes, &png, w, static_cast<int>(height), 4, rgba.data(),
                               w * 4) == 0) {
        return fail("the picture couldn't be encoded");
    }
    return write_file_atomic(path, png);
}

std::expected<RgbaImage, std::string> read_png(const std::filesystem::path& path) {
    auto fail = [&path](int error) {
        return std::unexpected(
            fmt::format("Couldn't read {}: {}.", path.string(), errno_text(error)));
    };
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return fail(errno);
    std::string bytes;
    if (!read_all(fd.get(), bytes)) return fail(errno);
    if (bytes.size() > INT_MAX) return fail(EFBIG);

    int width = 0;
    int height = 0;
    int channels = 0;
    const std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                              static_cast<int>(bytes.size()), &width, &height, &channels, 4),
        &stbi_image_free);
    if (!pixels) {
        return std::unexpected(fmt::format("Couldn't read {}: it isn't a picture ({}).",
                                           path.string(), stbi_failure_reason()));
    }
    RgbaImage image{static_cast<uint32_t>(width), static_cast<uint32_t>(height), {}};
    image.bytes.assign(pixels.get(), pixels.get() + static_cast<std::size_t>(width) * height * 4);
    return image;
}

std::optional<std::array<uint32_t, 2>> read_png_size(const std::filesystem::path& path) {
    // The signature, then the IHDR chunk's length and name, then its width and height.
    constexpr std::string_view start("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24];
    in.read(reinterpret_cast<char*>(header), sizeof header);
    if (in.gcount() != sizeof header ||
        std::string_view(reinterpret_cast<const char*>(header), start.size()) != start) {
        return std::nullopt;
    }
    auto big_endian = [&header](std::size_t at) {
        return uint32_t{header[at]} << 24 | uint32_t{header[at + 1]} << 16 |
               uint32_t{header[at + 2]} << 8 | uint32_t{header[at + 3]};
    };
    return std::array{big_endian(16), big_endian(20)};
}

}  // namespace tav::gfx
