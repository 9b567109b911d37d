/*
 * Builds tiny MP4 files from box headers and filler, writes each to disk and checks whether
 * is_whole_mp4 accepts it. The two builders take the declared size separately from the body's
 * length, so a case can declare a size its bytes don't match.
 */
#include "export/mp4_boxes_p.h"

#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/platform/test_files.h"

namespace tav {
namespace {

// A box: its size as 32 bits, big-endian (or the 1 that says 64 bits follow the type), its type
// and `body` bytes of content.
std::string box(uint32_t size, const char* type, std::size_t body = 0) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += static_cast<char>(size >> shift & 0xff);
    // A four-letter type makes the header 8 bytes, so an honest size is 8 + body, as in box(12,
    // "moov", 4).
    return bytes + type + std::string(body, 'x');
}

std::string large_box(uint64_t size, const char* type, std::size_t body) {
    std::string bytes = box(1, type);
    // This size counts all 16 header bytes: 4 + 4 + 8 + 4 of body gives the 20 of the mdat case.
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes += static_cast<char>(size >> shift & 0xff);
    return bytes + std::string(body, 'x');
}

// The text case fails as its first bytes, "an e", are 0x616e2065 as a size, far past its 16 bytes.
TEST(Mp4Boxes, AWholeFileHasItsBoxesEndAtItsEndAndAMovieBox) {
    const struct {
        const char* name;
        std::string bytes;
        bool whole;
    } cases[] = {
        {"empty", "", false},
        {"a movie box alone", box(8, "moov"), true},
        {"as ffmpeg writes it", box(16, "ftyp", 8) + box(12, "moov", 4) + box(9, "mdat", 1), true},
        {"the media up to the end", box(12, "moov", 4) + box(0, "mdat", 20), true},
        {"a box with a 64-bit size", large_box(20, "mdat", 4) + box(8, "moov"), true},
        {"no movie box", box(16, "ftyp", 8) + box(9, "mdat", 1), false},
        {"the last box cut", box(8, "moov") + box(100, "mdat", 10), false},
        {"a few bytes after the last box", box(8, "moov") + "abc", false},
        {"a size smaller than its header", box(4, "moov") + box(8, "free"), false},
        {"a 64-bit size smaller than its header", large_box(12, "moov", 0), false},
        {"text", "an earlier video", false},
    };
    test::TempDir tmp;
    const std::filesystem::path file = tmp.path() / "talk.mp4";
    for (const auto& c : cases) {
        test::write_file(file, c.bytes);
        EXPECT_EQ(is_whole_mp4(file), c.whole) << c.name;
    }
    // A missing path and a directory must give false, not an exception.
    EXPECT_FALSE(is_whole_mp4(tmp.path() / "missing.mp4"));
    EXPECT_FALSE(is_whole_mp4(tmp.path()));
}

}  // namespace
}  // namespace tav
