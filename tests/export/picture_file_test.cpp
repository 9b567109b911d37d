/*
 * Checks how a picture path's extension picks an encoder and what saving an RGBA picture then
 * leaves on disk. One small generated picture feeds the saving tests, which write it into a fresh
 * temporary folder. PNG, BMP and JPEG results are decoded again and compared byte by byte with the
 * source, while a GIF is checked by its structure. Refused saves are compared by their full
 * sentence.
 */
#include "export/picture_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/png.h"
#include "tests/export/gif_read.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// The text after the last dot of the file name decides. A dot in a folder name doesn't count, a
// leading dot as in ".png" starts a hidden name with no extension, and "shot." has an empty one.
TEST(PictureFormat, TheExtensionNamesTheFormatInAnyCase) {
    const struct {
        const char* path;
        std::optional<PictureFormat> format;
    } cases[] = {
        {"shot.png", PictureFormat::Png},
        {"shot.PNG", PictureFormat::Png},
        {"a/b.apng", PictureFormat::Png},
        {"b.JPG", PictureFormat::Jpeg},
        {"c.jpeg", PictureFormat::Jpeg},
        {"d.JFIF", PictureFormat::Jpeg},
        {"e.gif", PictureFormat::Gif},
        {"f.Bmp", PictureFormat::Bmp},
        {"g.webp", std::nullopt},
        {"shot", std::nullopt},
        {".png", std::nullopt},
        {"shot.", std::nullopt},
        {"pictures.png/shot", std::nullopt},
        {"shot.png.txt", std::nullopt},
    };
    for (const auto& [path, format] : cases) {
        SCOPED_TRACE(path);
        EXPECT_EQ(picture_format_for_path(path), format);
    }
}

// A 5 × 3 opaque picture of distinct, smoothly changing colours, so JPEG keeps them close.
std::vector<uint8_t> test_picture() {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Red runs from 60 to 140 and green from 90 to 150, so no value wraps in a byte. The
            // whole is 5 * 3 * 4 = 60 bytes.
            rgba.insert(rgba.end(), {static_cast<uint8_t>(60 + 20 * x),
                                     static_cast<uint8_t>(90 + 30 * y), 150, 255});
        }
    }
    return rgba;
}

TEST(SavePicture, WritesEachFormatThatReadsBack) {
    const struct {
        const char* name;
        std::string magic;
        // The largest difference allowed in a byte: 0 for the lossless formats, more for JPEG,
        // which is lossy.
        int tolerance;
    } cases[] = {
        {"shot.PNG", "\x89PNG", 0},
        {"shot.bmp", "BM", 0},
        {"shot.jpg", "\xff\xd8\xff", 24},
    };
    const test::TempDir temp;
    const std::vector<uint8_t> picture = test_picture();
    for (const auto& [name, magic, tolerance] : cases) {
        SCOPED_TRACE(name);
        const fs::path path = temp.path() / name;
        ASSERT_TRUE(save_picture(path, 5, 3, picture));
        EXPECT_TRUE(test::read_file(path).starts_with(magic));
        // Despite its name, this reader is given the BMP and JPEG files too.
        const auto back = gfx::read_png(path);
        ASSERT_TRUE(back) << back.error();
        ASSERT_EQ(back->width, 5u);
        ASSERT_EQ(back->height, 3u);
        // The subtraction is done in int, so a smaller byte read back gives a negative number for
        // abs and doesn't wrap. Alpha is compared as well.
        for (std::size_t i = 0; i < picture.size(); ++i)
            EXPECT_LE(std::abs(back->bytes[i] - picture[i]), tolerance) << "byte " << i;
    }
}

TEST(SavePicture, AGifIsOneFrameOfTheWholePicture) {
    const test::TempDir temp;
    const fs::path path = temp.path() / "shot.Gif";
    ASSERT_TRUE(save_picture(path, 5, 3, test_picture()));
    EXPECT_TRUE(test::read_file(path).starts_with("GIF89a"));
    const test::GifRead read = test::read_gif(path);
    EXPECT_EQ(read.width, 5);
    EXPECT_EQ(read.height, 3);
    // The colour table has 256 entries, although the picture has just 15 colours.
    EXPECT_EQ(read.colours, 256);
    ASSERT_EQ(read.frames.size(), 1u);
    // One palette index per pixel: 5 * 3 = 15.
    EXPECT_EQ(read.frames[0].indices.size(), 15u);
}

TEST(SavePicture, EachFailureSaysWhy) {
    const test::TempDir temp;
    const std::vector<uint8_t> picture = test_picture();
    const struct {
        fs::path path;
        // The height stays 3 and the picture 60 bytes in each case. Width 6 needs 6 * 3 * 4 = 72
        // bytes, so it is refused; width 0 gets the sentence about having no pixels, not the one
        // about the byte count.
        uint32_t width;
        std::string message;
    } cases[] = {
        {temp.path() / "shot.webp", 5, "there is no encoder for the \"webp\" format."},
        {temp.path() / "shot", 5, "the file name has no extension to choose a format by."},
        {temp.path() / "missing" / "shot.png", 5, "No such file or directory."},
        {temp.path() / "wide.png", 6, "60 bytes don't hold a 6 by 3 picture."},
        {temp.path() / "empty.png", 0, "the picture has no pixels."},
    };
    for (const auto& [path, width, message] : cases) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(save_picture(path, width, 3, picture),
                  std::unexpected("Couldn't save the picture: " + message));
        EXPECT_FALSE(fs::exists(path));
    }
}

}  // namespace
}  // namespace tav
