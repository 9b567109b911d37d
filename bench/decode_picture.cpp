// Decodes a 6000x4000 JPEG made here, as a picture item's file is decoded: read, its size checked,
// decoded and shrunk to 2048x1365. Each decode runs in a child process of its own, so that its
// peak memory stands apart from everything else: `decode_picture`, then stb_image decoding the
// same bytes to RGBA and nothing more, the yardstick. The last line is the peak memory of
// `decode_picture` over that of the bare decode: checking and shrinking must cost next to no
// memory beyond what the decoder itself needs.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/core.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "bench_run.h"
#include "child_measure.h"
#include "render/decode_picture.h"

namespace decode_picture_bench {
namespace {

using namespace tav;
namespace fs = std::filesystem;

constexpr int width = 6000;
constexpr int height = 4000;
constexpr int rounds = 3;

// Smooth light with some detail in it, so the JPEG is of a photograph's size.
std::string make_jpeg() {
    std::vector<uint8_t> rgb(std::size_t{width} * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t noise =
                (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u);
            uint8_t* pixel = &rgb[(std::size_t{static_cast<uint32_t>(y)} * width + x) * 3];
            pixel[0] = static_cast<uint8_t>(x * 255 / width);
            pixel[1] = static_cast<uint8_t>(y * 255 / height);
            pixel[2] = static_cast<uint8_t>(((x / 37 + y / 23) % 2) * 128 + noise % 48);
        }
    }
    std::string jpeg;
    stbi_write_jpg_to_func(
        [](void* out, void* data, int size) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
        },
        &jpeg, width, height, 3, rgb.data(), 90);
    return jpeg;
}

}  // namespace

int main(int, char**) {
    const std::optional<fs::path> folder = bench::make_bench_folder();
    if (!folder) return 1;
    const fs::path path = *folder / "photo.jpg";
    {
        const std::string jpeg = make_jpeg();
        std::ofstream(path, std::ios::binary) << jpeg;
    }
    const auto size = static_cast<double>(fs::file_size(path)) / (1024.0 * 1024.0);
    const PictureSize fitted = fitted_picture_size(width, height);

    const auto decoded = bench::in_child(rounds, [&path, fitted] {
        const std::optional<gfx::RgbaImage> picture = decode_picture(path);
        return picture && picture->width == fitted.width && picture->height == fitted.height;
    });
    const auto bare = bench::in_child(rounds, [&path] {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        int w = 0;
        int h = 0;
        int channels = 0;
        stbi_uc* pixels =
            stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()),
                                  static_cast<int>(bytes.size()), &w, &h, &channels, 4);
        stbi_image_free(pixels);
        return pixels != nullptr;
    });
    std::error_code ignored;
    fs::remove_all(*folder, ignored);
    if (!decoded || !bare) {
        fmt::print(stderr, "A decode failed.\n");
        return 1;
    }

    const double mib = 1024.0 * 1024.0;
    fmt::print("{}x{} JPEG of {:.1f} MiB, decoded to {}x{}\n", width, height, size, fitted.width,
               fitted.height);
    fmt::print(
        "decode_picture: {:.1f} ms, peak {:.1f} MiB (the whole picture {:.1f} MiB, "
        "the result {:.1f} MiB)\n",
        decoded->ms, decoded->peak_mib, width * height * 4.0 / mib,
        fitted.width * fitted.height * 4.0 / mib);
    fmt::print("stb_image alone: {:.1f} ms, peak {:.1f} MiB\n", bare->ms, bare->peak_mib);
    fmt::print("decode_picture: {:.2f} (goal: at most 1.1)\n", decoded->peak_mib / bare->peak_mib);
    return 0;
}

}  // namespace decode_picture_bench
