#include "render/decode_picture.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>
#include <webp/encode.h>
#include <webp/types.h>

#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

TEST(DecodePicture, FitsIn2048KeepingTheAspectRatio) {
    const struct {
        PictureSize source;
        PictureSize fitted;
    } cases[] = {
        {{4096, 1024}, {2048, 512}},
        {{2048, 3000}, {1398, 2048}},  // r = 2048 / 3000
        {{1, 5000}, {1, 2048}},        // 0.41 wide, raised to 1
        {{5000, 1}, {2048, 1}},
        {{2048, 2048}, {2048, 2048}},
        {{2049, 2048}, {2048, 2047}},
        {{6000, 4000}, {2048, 1365}},
        {{3, 2}, {3, 2}},
        {{4099, 3}, {2048, 1}},  // 1.4989 rounds to 1
        {{4097, 3}, {2048, 1}},
        {{2731, 4}, {2048, 3}},  // 2.9996 rounds to 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.width << "x" << c.source.height);
        EXPECT_EQ(fitted_picture_size(c.source.width, c.source.height), c.fitted);
    }
}

// An RGBA picture whose pixel (x, y) is `colour(x, y)`.
template <class Colour>
gfx::RgbaImage picture(uint32_t width, uint32_t height, Colour colour) {
    gfx::RgbaImage image{width, height, {}};
    image.bytes.reserve(std::size_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (uint8_t value : colour(x, y))
                image.bytes.push_back(value);
        }
    }
    return image;
}

// The obvious box average: source pixel (x, y) goes to target pixel (x W / w, y H / h), and each
// target pixel is the mean of what it got, rounded half up.
gfx::RgbaImage reference_shrink(const gfx::RgbaImage& source, PictureSize to) {
    std::vector<uint64_t> sums(std::size_t{to.width} * to.height * 4);
    std::vector<uint64_t> counts(std::size_t{to.width} * to.height);
    for (uint64_t y = 0; y < source.height; ++y) {
        for (uint64_t x = 0; x < source.width; ++x) {
            const uint64_t target =
                y * to.height / source.height * to.width + x * to.width / source.width;
            ++counts[target];
            for (int c = 0; c < 4; ++c)
                sums[target * 4 + c] += source.bytes[(y * source.width + x) * 4 + c];
        }
    }
    gfx::RgbaImage out{to.width, to.height, {}};
    for (std::size_t i = 0; i < sums.size(); ++i)
        out.bytes.push_back(static_cast<uint8_t>((sums[i] + counts[i / 4] / 2) / counts[i / 4]));
    return out;
}

TEST(DecodePicture, ShrinksByAveragingBoxes) {
    const test::TempDir temp;
    const auto stripes = [](uint32_t x, uint32_t y) {
        return std::vector<uint8_t>{uint8_t(x % 2 * 255), uint8_t(y % 2 * 255), 77, 255};
    };
    const auto noise = [](uint32_t x, uint32_t y) {
        const uint32_t h = (x * 2654435761u) ^ (y * 40503u + 977u);
        return std::vector<uint8_t>{uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16),
                                    uint8_t(128 + h % 128)};
    };
    const gfx::RgbaImage uneven = picture(2500, 40, noise);
    const gfx::RgbaImage column = picture(1, 5000, noise);
    const gfx::RgbaImage small = picture(7, 5, noise);
    const struct {
        const char* what;
        gfx::RgbaImage source;
        gfx::RgbaImage decoded;
    } cases[] = {
        // Each box holds a black and a white column of both kinds of row.
        {"halved both ways", picture(4096, 1024, stripes),
         picture(2048, 512,
                 [](uint32_t, uint32_t) {
                     return std::vector<uint8_t>{128, 128, 77, 255};
                 })},
        {"uneven boxes", uneven, reference_shrink(uneven, {2048, 33})},
        {"one column", column, reference_shrink(column, {1, 2048})},
        {"small enough as it is", small, small},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = temp.path() / "picture.png";
        ASSERT_TRUE(gfx::write_png(path, c.source.width, c.source.height, c.source.bytes));
        const std::optional<gfx::RgbaImage> decoded = decode_picture(path);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, c.decoded.width);
        EXPECT_EQ(decoded->height, c.decoded.height);
        EXPECT_EQ(decoded->bytes, c.decoded.bytes);
    }
}

void append_u32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift));
}

// A PNG chunk; stb_image does not check the CRC, which is left 0.
void append_chunk(std::string& png, const char* type, const std::string& data) {
    append_u32(png, static_cast<uint32_t>(data.size()));
    png += type;
    png += data;
    append_u32(png, 0);
}

// A grey 8-bit PNG header claiming `width` × `height`, followed by `idat` and the end.
std::string grey_png(uint32_t width, uint32_t height, const std::string& idat) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    append_u32(header, width);
    append_u32(header, height);
    header += std::string("\x08\x00\x00\x00\x00", 5);
    append_chunk(png, "IHDR", header);
    append_chunk(png, "IDAT", idat);
    append_chunk(png, "IEND", "");
    return png;
}

// A zlib stream of `count` zero bytes, small however many: one zero, then copies of the byte
// before, 258 at a time, in one block of the fixed Huffman codes.
std::string zlib_zeros(uint64_t count) {
    std::string bytes = "\x78\x01";
    uint64_t bit = 0;
    const auto put = [&](uint32_t value, int bits) {  // least significant bit first
        for (int i = 0; i < bits; ++i, ++bit) {
            if (bit % 8 == 0) bytes.push_back(0);
            if ((value >> i) & 1) bytes.back() = static_cast<char>(bytes.back() | 1 << (bit % 8));
        }
    };
    const auto code = [&](uint32_t value, int bits) {  // Huffman codes: most significant first
        for (int i = bits - 1; i >= 0; --i)
            put((value >> i) & 1, 1);
    };
    put(1, 1);      // the last block
    put(1, 2);      // with the fixed codes
    code(0x30, 8);  // a zero
    uint64_t left = count - 1;
    for (; left >= 258; left -= 258) {
        code(0xc5, 8);  // length 258
        code(0, 5);     // distance 1
    }
    for (; left > 0; --left)
        code(0x30, 8);
    code(0, 7);                                                           // end of block
    append_u32(bytes, static_cast<uint32_t>((count % 65521) << 16 | 1));  // Adler-32
    return bytes;
}

gfx::RgbaImage small_picture() {
    return picture(64, 48, [](uint32_t x, uint32_t y) {
        return std::vector<uint8_t>{uint8_t(x * 4), uint8_t(y * 5), uint8_t(x ^ y), 255};
    });
}

std::string small_png() {
    const test::TempDir temp;
    const gfx::RgbaImage image = small_picture();
    EXPECT_TRUE(gfx::write_png(temp.path() / "small.png", 64, 48, image.bytes));
    return test::read_file(temp.path() / "small.png");
}

std::string small_jpeg() {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < 64 * 48; ++i) {
        rgb.insert(rgb.end(), {uint8_t(i * 7), uint8_t(i / 64 * 5), uint8_t(i % 64 * 4)});
    }
    std::string jpeg;
    stbi_write_jpg_to_func(
        [](void* out, void* data, int size) {
            static_cast<std::string*>(out)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(size));
        },
        &jpeg, 64, 48, 3, rgb.data(), 90);
    return jpeg;
}

// small_picture, lossless.
std::string small_webp() {
    const gfx::RgbaImage image = small_picture();
    uint8_t* out = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(image.bytes.data(), 64, 48, 64 * 4, &out);
    std::string webp(reinterpret_cast<const char*>(out), size);
    WebPFree(out);
    return webp;
}

long peak_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What is not a whole picture gives none, whatever it claims, and no more memory than the file.
TEST(DecodePicture, NoneForWhatIsNoWholePicture) {
    const test::TempDir temp;
    const std::string png = small_png();
    const std::string jpeg = small_jpeg();
    const std::string webp = small_webp();
    const struct {
        const char* what;
        std::string bytes;
        bool whole;
    } cases[] = {
        {"a whole PNG", png, true},
        {"a whole JPEG", jpeg, true},
        {"a whole WebP", webp, true},
        {"a WebP cut in half", webp.substr(0, webp.size() / 2), false},
        {"an empty file", "", false},
        {"a PNG cut in half", png.substr(0, png.size() / 2), false},
        {"a JPEG cut in half", jpeg.substr(0, jpeg.size() / 2), false},
        {"a JPEG without its end marker", jpeg.substr(0, jpeg.size() - 2), false},
        {"a PNG header claiming 100000 x 100000", grey_png(100000, 100000, zlib_zeros(1000)),
         false},
        // Every pixel there, 2^28 and a few more of them: decoded and made RGBA that would be
        // over a gigabyte from a file of under two megabytes.
        {"16385 x 16385 grey zeros", grey_png(16385, 16385, zlib_zeros(16385ull * 16386)), false},
        {"just text", "Not a picture at all.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = temp.path() / "picture";
        test::write_file(path, c.bytes);
        const long before = peak_kib();
        const std::optional<gfx::RgbaImage> decoded = decode_picture(path);
        EXPECT_EQ(decoded.has_value(), c.whole);
        if (decoded) {
            EXPECT_EQ(decoded->width, 64u);
            EXPECT_EQ(decoded->height, 48u);
        }
        EXPECT_LT(peak_kib() - before, 64 * 1024);
    }
}

TEST(DecodePicture, ReadsWebPPixelForPixel) {
    const test::TempDir temp;
    test::write_file(temp.path() / "small.webp", small_webp());
    const std::optional<gfx::RgbaImage> decoded = decode_picture(temp.path() / "small.webp");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 64u);
    EXPECT_EQ(decoded->height, 48u);
    EXPECT_EQ(decoded->bytes, small_picture().bytes);
}

TEST(DecodePicture, NoneForWhatIsNoFile) {
    const test::TempDir temp;
    const fs::path fifo = temp.path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A FIFO without a writer would block a reader that waited for one.
    EXPECT_FALSE(decode_picture(fifo));
    EXPECT_FALSE(decode_picture(temp.path()));
    EXPECT_FALSE(decode_picture(temp.path() / "missing.png"));
}

// The size comes from the header alone: a picture cut after it still has one, and a claim past
// what decode_picture takes is refused with the size it claims.
TEST(DecodePicture, ReadsThePictureSizeFromTheHeader) {
    const test::TempDir temp;
    const std::string png = small_png();
    const struct {
        const char* what;
        std::string bytes;
        std::expected<PictureSize, std::string> size;
    } cases[] = {
        {"a whole PNG", png, PictureSize{64, 48}},
        {"a whole JPEG", small_jpeg(), PictureSize{64, 48}},
        {"a PNG cut after its header", png.substr(0, 40), PictureSize{64, 48}},
        {"a whole WebP", small_webp(), PictureSize{64, 48}},
        {"a WebP cut after its header", small_webp().substr(0, 30), PictureSize{64, 48}},
        {"a header claiming 16385 x 16385", grey_png(16385, 16385, zlib_zeros(1000)),
         std::unexpected("too large (16385 x 16385 pixels)")},
        {"an empty file", "", std::unexpected("unknown image type")},
        {"just text", "Not a picture at all.", std::unexpected("unknown image type")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path path = temp.path() / "picture";
        test::write_file(path, c.bytes);
        const auto size = read_picture_size(path);
        EXPECT_EQ(size, c.size) << (size ? "" : size.error());
    }
    const fs::path fifo = temp.path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(read_picture_size(fifo), std::unexpected("Not a regular file"));
    EXPECT_EQ(read_picture_size(temp.path()), std::unexpected("Not a regular file"));
    EXPECT_EQ(read_picture_size(temp.path() / "missing.png"),
              std::unexpected("No such file or directory (os error 2)"));
}

}  // namespace
}  // namespace tav
