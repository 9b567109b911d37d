/*
 * Draws the program's icon at a list of sizes, saves each as a PNG, and packs the smaller ones
 * into one ICO container. write_icon_files drives it: each size goes through save_icon, and the
 * small ones are then read back from disk by read_bytes into a list. Only once the PNGs are
 * written does ico_bytes lay that list out as one string, which is saved in a single call.
 * Failures travel up as sentences.
 */
#include "cli/icon_files.h"

#include <fcntl.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/core.h>

#include "app/app_icon.h"
#include "base/try.h"
#include "gfx/png.h"
#include "platform/atomic_file.h"
#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// The order here is also the order of the images in icon.ico, which takes the first six.
constexpr std::array<uint32_t, 8> png_sizes = {16, 32, 48, 64, 128, 256, 512, 1024};
// The sizes icon.ico holds: a directory entry's width and height are one byte, 0 meaning 256.
constexpr uint32_t largest_ico_size = 256;
constexpr uint32_t icon_png_size = 512;

std::expected<void, std::string> save_icon(const fs::path& path, uint32_t size) {
    const std::vector<uint8_t> pixels = draw_app_icon(size);
    return gfx::write_png(path, size, size, pixels);
}

// Opening and reading share one failure sentence. The descriptor is tested first, so read_all runs
// only on an open file.
std::expected<std::string, std::string> read_bytes(const fs::path& path) {
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string bytes;
    if (!fd || !read_all(fd.get(), bytes)) {
        return std::unexpected(
            fmt::format("Couldn't read {} back: {}.", path.string(), errno_text(errno)));
    }
    return bytes;
}

void put_u16(std::string& out, uint16_t value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>(value >> 8));
}

// Lowest byte first: 0x00000102 goes out as 02 01 00 00.
void put_u32(std::string& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>(value >> shift));
}

struct IcoImage {
    uint32_t size;
    std::string png;
};

// The icon container: a 6-byte header, one 16-byte entry per image, then the PNG files back to
// back. Little-endian throughout.
std::string ico_bytes(const std::vector<IcoImage>& images) {
    constexpr uint32_t header_bytes = 6;
    constexpr uint32_t entry_bytes = 16;
    std::string out;
    put_u16(out, 0);  // reserved
    put_u16(out, 1);  // an icon, not a cursor
    put_u16(out, static_cast<uint16_t>(images.size()));
    // The first image starts right after the directory: with six images at 6 + 16 * 6 = 102. Each
    // entry moves the offset on by its own PNG's length, so the second loop must append the images
    // in the same order as the first.
    uint32_t offset = header_bytes + entry_bytes * static_cast<uint32_t>(images.size());
    for (const IcoImage& image : images) {
        const auto side = static_cast<char>(image.size == 256 ? 0 : image.size);
        out.push_back(side);  // width
        out.push_back(side);  // height
        out.push_back(0);     // palette colours
        out.push_back(0);     // reserved
        put_u16(out, 1);      // colour planes
        put_u16(out, 32);     // bits per pixel
        put_u32(out, static_cast<uint32_t>(image.png.size()));
        put_u32(out, offset);
        offset += static_cast<uint32_t>(image.png.size());
    }
    for (const IcoImage& image : images)
        out += image.png;
    return out;
}

}  // namespace

std::expected<void, std::string> write_icon_files(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        return std::unexpected(
            fmt::format("Couldn't create the folder {}: {}.", folder.string(), error.message()));
    }
    std::vector<IcoImage> ico_images;
    for (uint32_t size : png_sizes) {
        const fs::path path = folder / fmt::format("icon-{}.png", size);
        TAV_TRY(save_icon(path, size));
        // The read must follow the save of the same path. 512 and 1024 are saved but not
        // collected.
        if (size <= largest_ico_size) ico_images.push_back({size, TAV_TRY(read_bytes(path))});
    }
    TAV_TRY(save_icon(folder / "icon.png", icon_png_size));
    return write_file_atomic(folder / "icon.ico", ico_bytes(ico_images));
}

}  // namespace tav
