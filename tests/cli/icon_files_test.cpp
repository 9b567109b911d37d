/*
 * Runs the icon writer against a real temporary folder, once where it can succeed and then where
 * something is in its way. The first test reads each PNG back, compares it with a fresh
 * draw_app_icon, and then checks the .ico container field by field against those same PNG files.
 * The second blocks one path per case and checks the error's wording, what it names, and whether
 * the PNGs had been written by then.
 */
#include "cli/icon_files.h"

#include <array>
#include <cstdint>
#include <string>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "app/app_icon.h"
#include "gfx/png.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// Builds the number from its last byte down, so the bytes 20 00 (hex) read at width 2 give 32. The
// cast to uint8_t keeps a byte of 0x80 or more from being widened as a negative number, and at()
// throws if the read runs past the end.
uint32_t little_endian(const std::string& bytes, std::size_t at, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i) {
        value = value << 8 | static_cast<uint8_t>(bytes.at(at + static_cast<std::size_t>(i)));
    }
    return value;
}

TEST(IconFiles, WritesThePicturesAndTheIconContainer) {
    test::TempDir temp;
    // Neither "made" nor "icons" exists yet, so success also shows that the writer makes missing
    // parent folders.
    const fs::path folder = temp.path() / "made" / "icons";
    ASSERT_TRUE(write_icon_files(folder).has_value());

    // Every picture is the drawn icon at its size; icon.png is the 512 one.
    struct Picture {
        const char* name;
        uint32_t size;
    };
    const Picture pictures[] = {
        {"icon-16.png", 16},   {"icon-32.png", 32},     {"icon-48.png", 48},
        {"icon-64.png", 64},   {"icon-128.png", 128},   {"icon-256.png", 256},
        {"icon-512.png", 512}, {"icon-1024.png", 1024}, {"icon.png", 512}};
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        auto image = gfx::read_png(folder / picture.name);
        ASSERT_TRUE(image.has_value()) << image.error();
        EXPECT_EQ(image->width, picture.size);
        EXPECT_EQ(image->height, picture.size);
        EXPECT_EQ(image->bytes, draw_app_icon(picture.size));
    }
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder))
        ++files;
    // The nine pictures above plus icon.ico: a stray extra file fails here.
    EXPECT_EQ(files, 10);

    const std::string ico = test::read_file(folder / "icon.ico");
    // A 6-byte header and six 16-byte entries: 6 + 16 * 6 = 102. Checked first, because the reads
    // below would throw on a shorter file.
    ASSERT_GE(ico.size(), 102u);
    EXPECT_EQ(little_endian(ico, 0, 2), 0u);
    EXPECT_EQ(little_endian(ico, 2, 2), 1u);
    EXPECT_EQ(little_endian(ico, 4, 2), 6u);
    const std::array<uint32_t, 6> sizes = {16, 32, 48, 64, 128, 256};
    // The pictures must lie back to back after the entries, in the order of their sizes. Each
    // one's length moves this on, so after the last it must equal the size of the whole container.
    std::size_t expected_offset = 102;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        SCOPED_TRACE(sizes[i]);
        const std::size_t entry = 6 + 16 * i;
        // The entry gives each side a single byte, which stops at 255, so 256 is stored as 0.
        const uint32_t side = sizes[i] == 256 ? 0 : sizes[i];
        EXPECT_EQ(little_endian(ico, entry, 1), side);
        EXPECT_EQ(little_endian(ico, entry + 1, 1), side);
        EXPECT_EQ(little_endian(ico, entry + 2, 1), 0u);
        EXPECT_EQ(little_endian(ico, entry + 3, 1), 0u);
        EXPECT_EQ(little_endian(ico, entry + 4, 2), 1u);
        EXPECT_EQ(little_endian(ico, entry + 6, 2), 32u);
        const std::string png = test::read_file(folder / fmt::format("icon-{}.png", sizes[i]));
        const uint32_t length = little_endian(ico, entry + 8, 4);
        const uint32_t offset = little_endian(ico, entry + 12, 4);
        EXPECT_EQ(length, png.size());
        EXPECT_EQ(offset, expected_offset);
        EXPECT_EQ(ico.substr(offset, length), png);
        expected_offset += png.size();
    }
    EXPECT_EQ(ico.size(), expected_offset);
}

TEST(IconFiles, TheFirstFailureStopsTheWriter) {
    struct Case {
        const char* what;
        const char* blocker;  // made a folder with something in it, or a file when it is "taken"
        const char* folder;
        const char* named;  // what the error names
        bool pngs_written;
    };
    const Case cases[] = {
        {"a file where the folder goes", "taken", "taken", "taken", false},
        {"a file on the folder's way", "taken", "taken/icons", "taken", false},
        {"a folder where the first picture goes", "icons/icon-16.png", "icons", "icon-16.png",
         false},
        {"a folder where the container goes", "icons/icon.ico", "icons", "icon.ico", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir temp;
        const fs::path blocker = temp.path() / c.blocker;
        if (fs::path(c.blocker) == "taken") {
            test::write_file(blocker, "a file, not a folder");
        } else {
            fs::create_directories(blocker);
            test::write_file(blocker / "keep", "so that it cannot be replaced");
        }
        auto written = write_icon_files(temp.path() / c.folder);
        ASSERT_FALSE(written.has_value());
        EXPECT_TRUE(written.error().starts_with("Couldn't ")) << written.error();
        EXPECT_TRUE(written.error().ends_with(".")) << written.error();
        EXPECT_NE(written.error().find(c.named), std::string::npos) << written.error();
        // The pictures are written before the container, so only the case that blocks icon.ico
        // gets as far as the largest one. Where the folder itself is a file, exists() simply
        // answers false.
        EXPECT_EQ(fs::exists(temp.path() / c.folder / "icon-1024.png"), c.pngs_written);
    }
}

}  // namespace
}  // namespace tav
