/*
 * Compares pictures with known differences against one golden written to a temporary folder, on
 * both sides of the two limits: how far a channel may be off and how many pixels may differ. Cases
 * past a limit must produce the failure themselves, which the test catches and counts as success.
 */
#include "tests/gfx/golden.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/platform/test_files.h"

namespace tav::test {
namespace {

constexpr uint32_t width = 200;
constexpr uint32_t height = 100;  // one pixel in 200 is 100 pixels

// Pixels from the top left, row after row, each channel moved by `by`.
std::vector<uint8_t> moved(std::vector<uint8_t> bytes, int pixels, int by) {
    for (int p = 0; p < pixels; ++p) {
        for (int c = 0; c < 3; ++c) {
            uint8_t& value = bytes[static_cast<std::size_t>(p) * 4 + c];
            // Wraps modulo 256, which still leaves a shift of 128 exactly 128 apart: the golden's
            // colours run from 60 to 156, and 156 + 128 becomes 28. Alpha is never moved.
            value = static_cast<uint8_t>(value + by);
        }
    }
    return bytes;
}

// Neither few pixels far off nor many slightly off pass, however the other figure stands.
TEST(Golden, EveryChannelWithinTwoOnAtMostOnePixelIn200) {
    if (std::getenv("TAV_UPDATE_GOLDEN") != nullptr)
        GTEST_SKIP() << "TAV_UPDATE_GOLDEN writes pictures instead of comparing them";
    const TempDir dir;
    const std::filesystem::path path = dir.path() / "golden.png";
    std::vector<uint8_t> golden(std::size_t{width} * height * 4);
    for (std::size_t i = 0; i < golden.size(); ++i)
        golden[i] = i % 4 == 3 ? 255 : static_cast<uint8_t>(60 + i % 97);
    ASSERT_TRUE(gfx::write_png(path, width, height, golden));
    // Twenty wrong pixels, in the first row.
    const std::vector<gfx::Rect> over_wrong{{{0.0f, 0.0f}, {20.0f, 1.0f}}};

    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        // The minimum edge is covered and the maximum is not, so `over_wrong` hides x 0 to 19 of
        // row 0.
        std::vector<gfx::Rect> masks;
        bool matches;
    } cases[] = {
        {"the same", golden, {}, true},
        {"a hundred pixels two apart", moved(golden, 100, 2), {}, true},
        {"a hundred and one pixels one apart", moved(golden, 101, 1), {}, false},
        {"one pixel three apart", moved(golden, 1, 3), {}, false},
        {"twenty pixels wholly wrong", moved(golden, 20, 128), {}, false},
        {"twenty wrong pixels masked", moved(golden, 20, 128), over_wrong, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.matches) {
            expect_matches_golden(path, width, height, c.bytes, c.masks);
        } else {
            // Expects exactly one non-fatal failure containing this text, so an ASSERT stopping
            // the comparison early, say on an unreadable golden, does not pass for a mismatch.
            EXPECT_NONFATAL_FAILURE(expect_matches_golden(path, width, height, c.bytes, c.masks),
                                    "pixels differ");
        }
    }
}

}  // namespace
}  // namespace tav::test
