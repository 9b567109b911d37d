#include "gfx/png.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <fstream>
#include <memory>
#include <new>
#include <string_view>

#include <fmt/core.h>
#include <png.h>
#include <stb/stb_image.h>

#include "platform/atomic_file.h"
#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"

namespace tav::gfx {
namespace {

// Measured on the sample's frames at 1080p (mostly flat paper under a soft vignette), one core:
// level 2 with Up takes 37 ms and 0.94 MB a frame; level 1 is no faster and 1.10 MB, level 3
// 52 ms for 0.84 MB, Paeth 52 ms at either level, Sub 41 ms; stb's writer took 145 ms for 1.27 MB.
constexpr int zlib_level = 2;
constexpr int row_filter = PNG_FILTER_UP;

// What libpng's callbacks reach: the output, and libpng's words for why it stopped.
struct PngOutput {
    std::string& png;
    std::array<char, 128> failure{};
};

PngOutput& output_of(png_structp writer) {
    return *static_cast<PngOutput*>(png_get_error_ptr(writer));
}

[[noreturn]] void stop_encoding(png_structp writer, png_const_charp message) {
    PngOutput& output = output_of(writer);
    std::snprintf(output.failure.data(), output.failure.size(), "%s", message);
    png_longjmp(writer, 1);
}

void ignore_warning(png_structp, png_const_charp) {}

void append_bytes(png_structp writer, png_bytep data, std::size_t size) {
    bool appended = true;
    try {
        output_of(writer).png.append(reinterpret_cast<const char*>(data), size);
    } catch (const std::bad_alloc&) {
        appended = false;
    }
    // Outside the handler: libpng leaves by longjmp, which must not skip a caught exception.
    if (!appended) png_error(writer, "out of memory");
}

void flush_nothing(png_structp) {}

// libpng leaves a failure by longjmp back to here, so nothing in this frame needs destroying.
bool write_rows(png_structp writer, png_infop info, uint32_t width, uint32_t height,
                const uint8_t* rgba) {
    if (setjmp(png_jmpbuf(writer))) return false;
    png_set_write_fn(writer, png_get_error_ptr(writer), append_bytes, flush_nothing);
    // libpng's own default refuses sides past a million pixels; the format allows 2^31 - 1.
    png_set_user_limits(writer, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_compression_level(writer, zlib_level);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, row_filter);
    png_set_IHDR(writer, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(writer, info);
    const std::size_t row_bytes = std::size_t{width} * 4;
    for (uint32_t y = 0; y < height; ++y)
        png_write_row(writer, rgba + y * row_bytes);
    png_write_end(writer, nullptr);
    return true;
}

}  // namespace

std::expected<void, std::string> encode_png(uint32_t width, uint32_t height,
                                            std::span<const uint8_t> rgba, std::string& png) {
    if (width == 0 || height == 0) return std::unexpected("the picture has no pixels");
    if (width > PNG_UINT_31_MAX || height > PNG_UINT_31_MAX) {
        return std::unexpected("the picture is too large for PNG");
    }
    // Below 2^31 on each side, the product cannot overflow.
    const std::size_t needed = std::size_t{width} * height * 4;
    if (rgba.size() != needed) {
        return std::unexpected(fmt::format("a {} by {} picture needs {} bytes of pixels, not {}",
                                           width, height, needed, rgba.size()));
    }
    png.clear();
    PngOutput output{png};
    png_structp writer =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &output, stop_encoding, ignore_warning);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    const bool made = info != nullptr;
    const bool written = made && write_rows(writer, info, width, height, rgba.data());
    png_destroy_write_struct(&writer, &info);
    if (!written) {
        return std::unexpected(fmt::format("the picture couldn't be encoded ({})",
                                           made ? output.failure.data() : "out of memory"));
    }
    return {};
}

std::expected<void, std::string> write_png(const std::filesystem::path& path, uint32_t width,
                                           uint32_t height, std::span<const uint8_t> rgba) {
    std::string png;
    if (std::expected<void, std::string> encoded = encode_png(width, height, rgba, png); !encoded) {
        return std::unexpected(
            fmt::format("Couldn't save {}: {}.", path.string(), encoded.error()));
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
