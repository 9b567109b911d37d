/*
 * Writes made-up RGBA pictures as PNG in temporary folders and reads them back, checking that
 * bytes and sizes survive, that one output string can serve picture after picture, and that
 * failures come with a readable message. Writing and reading return a value or an error, so
 * has_value is tested before the contents are used. The size reader is checked on its own, as it
 * must manage with the first 24 bytes of a file.
 */
#include "gfx/png.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/gfx/pixel_compare.h"
#include "tests/platform/test_files.h"

namespace tav::gfx {
namespace {

// Fills a picture with bytes that step by 37 and wrap at 256. As 37 is odd, values repeat only
// after 256 bytes, or 64 pixels, so shifted or swapped channels show up. Alpha varies like the
// rest: seed 11 starts with 11, 48, 85, 122, a pixel of alpha 122.
std::vector<uint8_t> pattern(uint32_t width, uint32_t height, int seed) {
    std::vector<uint8_t> bytes(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>((i * 37 + seed) % 256);
    }
    return bytes;
}

TEST(Png, RoundTripKeepsEveryByte) {
    const tav::test::TempDir dir;
    const auto path = dir.path() / "frame.png";
    // Translucent and transparent pixels with colour come back as stored.
    const std::vector<uint8_t> first = pattern(7, 5, 11);
    ASSERT_TRUE(write_png(path, 7, 5, first).has_value());
    auto read = read_png(path);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read->width, 7u);
    EXPECT_EQ(read->height, 5u);
    EXPECT_EQ(read->bytes, first);

    // A second picture replaces the first whole.
    std::vector<uint8_t> second = pattern(3, 2, 200);
    ASSERT_TRUE(write_png(path, 3, 2, second).has_value());
    read = read_png(path);
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read->width, 3u);
    const auto same = test::pixel_difference(read->bytes, second);
    EXPECT_EQ(same.max_channel, 0);
    EXPECT_EQ(same.pixels, 0u);
    // The picture has 24 bytes. Bytes 1 and 2 belong to pixel 0 and byte 22 to pixel 5, so two
    // pixels differ, by at most 9. The bytes were 237, 18 and 246, so no change wraps around: 246
    // + 9 is 255.
    second[1] += 3;
    second[2] -= 1;
    second[22] += 9;
    const auto changed = test::pixel_difference(read->bytes, second);
    EXPECT_EQ(changed.max_channel, 9);
    EXPECT_EQ(changed.pixels, 2u);
}

// One output string serves picture after picture, large then small, as the frames of an export
// use it: each comes out whole, every byte as given (translucent ones too), whatever the string
// held before. A side past a million pixels is libpng's own default limit, not the format's.
TEST(Png, EncodingIntoOneStringKeepsEveryPictureWhole) {
    const tav::test::TempDir dir;
    const struct {
        uint32_t width;
        uint32_t height;
    } sizes[] = {{640, 9}, {1, 1}, {3, 5}, {1'000'001, 1}, {2, 300}};
    std::string png;
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(testing::Message() << width << "x" << height);
        // Seeding with the width makes the pictures start with different bytes (640 gives 128, 3
        // gives 3), so leftovers of the last one would show.
        const std::vector<uint8_t> pixels = pattern(width, height, static_cast<int>(width));
        const std::expected<void, std::string> encoded = encode_png(width, height, pixels, png);
        ASSERT_TRUE(encoded.has_value()) << encoded.error();
        const auto path = dir.path() / "picture.png";
        tav::test::write_file(path, png);
        EXPECT_EQ(read_png_size(path), (std::array<uint32_t, 2>{width, height}));
        const auto read = read_png(path);
        ASSERT_TRUE(read.has_value()) << read.error();
        EXPECT_EQ(read->width, width);
        EXPECT_EQ(read->height, height);
        EXPECT_TRUE(read->bytes == pixels);
    }
}

TEST(Png, FailuresSayWhatWentWrong) {
    const tav::test::TempDir dir;
    const auto path = dir.path() / "frame.png";
    const std::vector<uint8_t> pixels = pattern(4, 4, 0);
    struct Case {
        const char* name;
        uint32_t width;
        uint32_t height;
        std::filesystem::path path;
        const char* message;
    };
    // The pixels are 4 * 4 * 4 = 64 bytes, while 5 by 4 needs 80. A width of 0 must be reported as
    // such and not as a wrong number of bytes.
    const Case writes[] = {
        {"too few bytes", 5, 4, path, "a 5 by 4 picture needs 80 bytes of pixels, not 64."},
        {"no pixels", 0, 4, path, "the picture has no pixels."},
        {"missing folder", 4, 4, dir.path() / "none" / "frame.png", "No such file or directory"},
    };
    for (const Case& c : writes) {
        const auto written = write_png(c.path, c.width, c.height, pixels);
        ASSERT_FALSE(written.has_value()) << c.name;
        EXPECT_THAT(written.error(), testing::StartsWith("Couldn't save " + c.path.string()))
            << c.name;
        EXPECT_THAT(written.error(), testing::HasSubstr(c.message)) << c.name;
    }
    // The first two failed writes aimed at this path and must not leave even an empty file behind.
    EXPECT_FALSE(std::filesystem::exists(path));

    const auto missing = read_png(dir.path() / "none.png");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(), "Couldn't read " + (dir.path() / "none.png").string() +
                                   ": No such file or directory.");
    tav::test::write_file(path, "not a picture");
    const auto text = read_png(path);
    ASSERT_FALSE(text.has_value());
    EXPECT_THAT(text.error(),
                testing::StartsWith("Couldn't read " + path.string() + ": it isn't a picture ("));
}

TEST(Png, SizeComesFromTheHeaderAlone) {
    const tav::test::TempDir dir;
    const auto png = dir.path() / "frame.png";
    ASSERT_TRUE(write_png(png, 300, 2, pattern(300, 2, 0)).has_value());
    // The header of a 70000 by 1 picture, cut off after its size.
    const std::string header("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x11\x70\0\0\0\x01", 24);
    struct Case {
        const char* name;
        std::string bytes;  // written to the file; empty: the PNG above
        std::optional<std::array<uint32_t, 2>> size;
    };
    // The header string holds an 8-byte signature, a 4-byte length, the letters IHDR at offset 12,
    // then width and height in 4 bytes each, high byte first: 00 01 11 70 is 65536 + 4464 = 70000.
    // Cutting it to 23 bytes loses the last byte of the height.
    const Case cases[] = {
        {"a whole picture", "", std::array<uint32_t, 2>{300, 2}},
        {"a header without pixels", header, std::array<uint32_t, 2>{70000, 1}},
        {"cut inside the size", header.substr(0, 23), std::nullopt},
        {"another chunk first", std::string(header).replace(12, 4, "IDAT"), std::nullopt},
        {"not a picture", "not a picture, only a sentence", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto path = c.bytes.empty() ? png : dir.path() / "other.png";
        if (!c.bytes.empty()) tav::test::write_file(path, c.bytes);
        EXPECT_EQ(read_png_size(path), c.size) << c.name;
    }
    EXPECT_EQ(read_png_size(dir.path() / "none.png"), std::nullopt);
}

}  // namespace
}  // namespace tav::gfx
