#pragma once

// Frames compared with pictures checked in beside their tests. TAV_UPDATE_GOLDEN=1 rewrites the
// pictures instead (look at them before committing).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/mesh.h"
#include "gfx/png.h"
#include "tests/gfx/pixel_compare.h"
#include "tests/platform/build_tree.h"

namespace tav::test {

// At most a difference of 2 in any channel, on at most one pixel in 200. Pixels in `masks` (what
// differs from machine to machine) are not compared. On a mismatch the picture and a difference
// picture (red where a channel is more than 2 apart, orange where it is less) are written under
// the test folder at the golden's place in the source tree, or beside a golden a test made there.
inline void expect_matches_golden(const std::filesystem::path& path, uint32_t width,
                                  uint32_t height, const std::vector<uint8_t>& bytes,
                                  std::span<const gfx::Rect> masks = {}) {
    if (std::getenv("TAV_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(gfx::write_png(path, width, height, bytes));
        return;
    }
    const auto golden = gfx::read_png(path);
    ASSERT_TRUE(golden.has_value()) << golden.error();
    ASSERT_EQ(golden->width, width) << path;
    ASSERT_EQ(golden->height, height) << path;
    ASSERT_EQ(bytes.size(), std::size_t{width} * height * 4) << path;
    std::vector<uint8_t> compared = bytes;
    for (const gfx::Rect& mask : masks) {
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                if (x < mask.min.x || x >= mask.max.x || y < mask.min.y || y >= mask.max.y)
                    continue;
                const auto at = static_cast<std::ptrdiff_t>((std::size_t{y} * width + x) * 4);
                std::copy_n(golden->bytes.begin() + at, 4, compared.begin() + at);
            }
        }
    }
    const auto difference = gfx::test::pixel_difference(golden->bytes, compared);
    const std::size_t allowed = compared.size() / 4 / 200;
    if (difference.max_channel <= 2 && difference.pixels <= allowed) return;

    const std::filesystem::path temp = TAV_TEST_TEMP;
    const std::filesystem::path in_temp = path.lexically_relative(temp);
    const bool made_by_test = !in_temp.empty() && *in_temp.begin() != "..";
    const std::filesystem::path place =
        made_by_test ? path.parent_path()
                     : temp / "golden" / path.lexically_relative(TAV_SOURCE_DIR).parent_path();
    std::filesystem::create_directories(place);
    std::vector<uint8_t> marked(compared.size());
    for (std::size_t i = 0; i + 3 < compared.size(); i += 4) {
        const auto one = gfx::test::pixel_difference(std::span(golden->bytes).subspan(i, 4),
                                                     std::span(compared).subspan(i, 4));
        const auto grey = static_cast<uint8_t>(golden->bytes[i] / 4 + 191);
        const bool differs = one.pixels > 0;
        const bool far = one.max_channel > 2;
        marked[i] = differs ? 255 : grey;
        marked[i + 1] = far ? 0 : differs ? 160 : grey;
        marked[i + 2] = differs ? 0 : grey;
        marked[i + 3] = 255;
    }
    const std::string stem = path.stem().string();
    const auto actual_path = place / (stem + "-actual.png");
    const auto difference_path = place / (stem + "-difference.png");
    (void)gfx::write_png(actual_path, width, height, bytes);
    (void)gfx::write_png(difference_path, width, height, marked);
    ADD_FAILURE() << path << ": " << difference.pixels << " pixels differ (allowed " << allowed
                  << "), by up to " << difference.max_channel << " (allowed 2); see " << actual_path
                  << " and " << difference_path;
}

}  // namespace tav::test
