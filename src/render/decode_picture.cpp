#include "render/decode_picture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <stb/stb_image.h>
#include <webp/decode.h>

#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"

namespace tav {
namespace {

// Decoded pixels as stb_image or libwebp hands them out, 4 bytes a pixel, with their own release.
struct Decoded {
    std::unique_ptr<uint8_t, void (*)(void*)> pixels{nullptr, &stbi_image_free};
    uint32_t width = 0;
    uint32_t height = 0;
};

// The bytes of a regular file short enough for stb_image, which takes lengths as int.
std::optional<std::string> read_picture_file(const std::filesystem::path& path) {
    const std::optional<RegularFile> file = open_regular_file(path, INT_MAX);
    if (!file) return std::nullopt;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(file->info.st_size));
    if (!read_all(file->fd.get(), bytes) || bytes.size() > INT_MAX) return std::nullopt;
    return bytes;
}

bool claims_decodable_size(int width, int height) {
    return width > 0 && height > 0 &&
           static_cast<uint64_t>(width) * static_cast<uint64_t>(height) <= max_picture_pixels;
}

// stb_image's reading of an open file, as far as it asks: the header and nothing more.
// The bytes at a WebP file's start that hold its size, whatever its chunk layout.
constexpr std::size_t webp_header_bytes = 64;

struct HeaderRead {
    int fd = -1;
    bool ended = false;
};

int read_header_bytes(void* user, char* data, int size) {
    auto& read = *static_cast<HeaderRead*>(user);
    for (;;) {
        const ssize_t n = ::read(read.fd, data, static_cast<std::size_t>(size));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) read.ended = true;
        return n < 0 ? 0 : static_cast<int>(n);
    }
}

void skip_header_bytes(void* user, int n) {
    auto& read = *static_cast<HeaderRead*>(user);
    if (::lseek(read.fd, n, SEEK_CUR) < 0) read.ended = true;
}

int header_ended(void* user) {
    return static_cast<HeaderRead*>(user)->ended ? 1 : 0;
}

// A WebP picture, which stb_image doesn't read, at its own size.
std::optional<Decoded> decode_webp(std::span<const uint8_t> bytes) {
    int width = 0;
    int height = 0;
    if (WebPGetInfo(bytes.data(), bytes.size(), &width, &height) == 0) return std::nullopt;
    if (!claims_decodable_size(width, height)) return std::nullopt;
    Decoded decoded{
        .pixels = {WebPDecodeRGBA(bytes.data(), bytes.size(), &width, &height), &WebPFree}};
    if (!decoded.pixels || !claims_decodable_size(width, height)) return std::nullopt;
    decoded.width = static_cast<uint32_t>(width);
    decoded.height = static_cast<uint32_t>(height);
    return decoded;
}

// A WebP file's size from the start of the open file, which holds every chunk header that gives
// it.
bool webp_header_size(int fd, int& width, int& height) {
    std::array<uint8_t, webp_header_bytes> head{};
    std::size_t got = 0;
    while (got < head.size()) {
        const ssize_t n =
            ::pread(fd, head.data() + got, head.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    return WebPGetInfo(head.data(), got, &width, &height) != 0;
}

// The picture at its own size.
std::optional<Decoded> decode_memory(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX) return std::nullopt;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const auto length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    // The header's size comes first: a small file can claim a huge picture, and the decoder would
    // set aside room for all of it before finding the data missing.
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0)
        return decode_webp(bytes);
    if (!claims_decodable_size(width, height)) return std::nullopt;
    Decoded decoded;
    decoded.pixels.reset(stbi_load_from_memory(data, length, &width, &height, &channels, 4));
    if (!decoded.pixels || !claims_decodable_size(width, height)) return std::nullopt;
    decoded.width = static_cast<uint32_t>(width);
    decoded.height = static_cast<uint32_t>(height);
    return decoded;
}

// The file's picture at its own size; the file's bytes are let go before the caller goes on.
std::optional<Decoded> decode_file(const std::filesystem::path& path) {
    const std::optional<std::string> bytes = read_picture_file(path);
    if (!bytes) return std::nullopt;
    return decode_memory({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()});
}

// Where target column (or row) `t` of `target` starts among `source` ones: source x falls on
// target t when start(t) <= x < start(t + 1), so every source pixel lands on exactly one target
// pixel, and every target pixel gets at least one while the target is not the larger.
uint64_t box_start(uint64_t t, uint64_t source, uint64_t target) {
    return (t * source + target - 1) / target;
}

gfx::RgbaImage shrink(std::span<const stbi_uc> rgba, uint32_t width, uint32_t height,
                      PictureSize to) {
    gfx::RgbaImage out{.width = to.width, .height = to.height, .bytes = {}};
    out.bytes.resize(std::size_t{to.width} * to.height * 4);
    std::vector<uint64_t> sums(std::size_t{to.width} * 4);
    for (uint32_t ty = 0; ty < to.height; ++ty) {
        const uint64_t y0 = box_start(ty, height, to.height);
        const uint64_t y1 = box_start(ty + 1, height, to.height);
        std::ranges::fill(sums, 0);
        for (uint64_t y = y0; y < y1; ++y) {
            const stbi_uc* row = rgba.data() + y * width * 4;
            uint64_t tx = 0;
            uint64_t next = box_start(1, width, to.width);
            for (uint64_t x = 0; x < width; ++x) {
                while (x >= next)
                    next = box_start(++tx + 1, width, to.width);
                for (int channel = 0; channel < 4; ++channel)
                    sums[tx * 4 + channel] += row[x * 4 + channel];
            }
        }
        uint8_t* target = out.bytes.data() + std::size_t{ty} * to.width * 4;
        for (uint64_t tx = 0; tx < to.width; ++tx) {
            const uint64_t count =
                (box_start(tx + 1, width, to.width) - box_start(tx, width, to.width)) * (y1 - y0);
            for (int channel = 0; channel < 4; ++channel) {
                target[tx * 4 + channel] =
                    static_cast<uint8_t>((sums[tx * 4 + channel] + count / 2) / count);
            }
        }
    }
    return out;
}

}  // namespace

PictureSize fitted_picture_size(uint32_t width, uint32_t height) {
    if (std::max(width, height) <= max_picture_side) return {width, height};
    const double r = std::min(static_cast<double>(max_picture_side) / width,
                              static_cast<double>(max_picture_side) / height);
    const auto side = [r](uint32_t length) {
        return std::max(static_cast<uint32_t>(std::round(length * r)), uint32_t{1});
    };
    return {side(width), side(height)};
}

namespace {

// The decoded picture as RGBA at its fitted size.
std::optional<gfx::RgbaImage> fitted(const std::optional<Decoded>& decoded) {
    if (!decoded) return std::nullopt;
    const std::span<const stbi_uc> rgba(decoded->pixels.get(),
                                        std::size_t{decoded->width} * decoded->height * 4);
    const PictureSize to = fitted_picture_size(decoded->width, decoded->height);
    if (to == PictureSize{decoded->width, decoded->height}) {
        return gfx::RgbaImage{.width = to.width,
                              .height = to.height,
                              .bytes = std::vector<uint8_t>(rgba.begin(), rgba.end())};
    }
    return shrink(rgba, decoded->width, decoded->height, to);
}

}  // namespace

std::optional<gfx::RgbaImage> decode_picture(const std::filesystem::path& path) {
    return fitted(decode_file(path));
}

std::expected<PictureSize, std::string> read_picture_size(const std::filesystem::path& path) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) return std::unexpected(os_error_text(errno));
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return std::unexpected(os_error_text(errno));
    if (!S_ISREG(info.st_mode)) return std::unexpected(errno_text(not_regular_file));

    HeaderRead read{.fd = fd.get()};
    const stbi_io_callbacks callbacks{read_header_bytes, skip_header_bytes, header_ended};
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_callbacks(&callbacks, &read, &width, &height, &channels) == 0 &&
        !webp_header_size(fd.get(), width, height)) {
        const char* reason = stbi_failure_reason();
        return std::unexpected(std::string(reason != nullptr ? reason : "unknown image type"));
    }
    if (!claims_decodable_size(width, height)) {
        return std::unexpected("too large (" + std::to_string(width) + " x " +
                               std::to_string(height) + " pixels)");
    }
    return PictureSize{static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
}

std::optional<gfx::RgbaImage> decode_picture_bytes(std::span<const uint8_t> bytes) {
    return fitted(decode_memory(bytes));
}

}  // namespace tav
