#pragma once

// Frames compared with pictures checked in beside their tests. TAV_UPDATE_GOLDEN=1 rewrites the
// pictures instead (look at them before committing).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/png.h"
#include "tests/gfx/pixel_compare.h"

namespace tav::test {

// At most a difference of 2 in any channel, on at most one pixel in 200.
inline void expect_matches_golden(const std::filesystem::path& path, uint32_t width,
                                  uint32_t height, const std::vector<uint8_t>& bytes) {
    if (std::getenv("TAV_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(gfx::write_png(path, width, height, bytes));
        return;
    }
    const auto golden = gfx::read_png(path);
    ASSERT_TRUE(golden.has_value()) << golden.error();
    ASSERT_EQ(golden->width, width);
    ASSERT_EQ(golden->height, height);
    const auto difference = gfx::test::pixel_difference(golden->bytes, bytes);
    EXPECT_LE(difference.max_channel, 2) << path;
    EXPECT_LE(difference.pixels, bytes.size() / 4 / 200) << path;
}

}  // namespace tav::test
