// Every kind's default card, still, rendered by the real browser and laid on one sheet over white
// at half its CSS size, three to a row in the order of CARD_KINDS. Compared with the sheet beside
// this file; TAV_UPDATE_GOLDEN=1 rewrites it: look at every card there.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "cards/card_kinds.h"
#include "cards/card_renderer.h"
#include "gfx/png.h"
#include "render/card_frames.h"
#include "tests/cards/card_test_engine.h"
#include "tests/gfx/golden.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t shrink = 4;  // frame pixels per sheet pixel, each way: scale 2 to half size
constexpr uint32_t columns = 3;
constexpr uint32_t gap = 16;
const std::filesystem::path golden_path =
    std::filesystem::path(TAV_SOURCE_DIR) / "tests/cards/golden/cards.png";

// The frame over white, each sheet pixel the mean of a shrink × shrink block.
gfx::RgbaImage shrunk_over_white(const gfx::RgbaImage& frame) {
    gfx::RgbaImage out{frame.width / shrink, frame.height / shrink, {}};
    out.bytes.resize(std::size_t{out.width} * out.height * 4);
    for (uint32_t y = 0; y < out.height; ++y) {
        for (uint32_t x = 0; x < out.width; ++x) {
            uint32_t sums[3] = {};
            for (uint32_t dy = 0; dy < shrink; ++dy) {
                for (uint32_t dx = 0; dx < shrink; ++dx) {
                    const uint8_t* p = &frame.bytes[((std::size_t{y} * shrink + dy) * frame.width +
                                                     x * shrink + dx) *
                                                    4];
                    for (int c = 0; c < 3; ++c)
                        sums[c] += (p[c] * p[3] + 255u * (255u - p[3]) + 127u) / 255u;
                }
            }
            uint8_t* q = &out.bytes[(std::size_t{y} * out.width + x) * 4];
            for (int c = 0; c < 3; ++c)
                q[c] = static_cast<uint8_t>((sums[c] + shrink * shrink / 2) / (shrink * shrink));
            q[3] = 255;
        }
    }
    return out;
}

// Every kind's card rendered by the running card engine, laid out on one sheet.
gfx::RgbaImage card_sheet() {
    std::vector<gfx::RgbaImage> cards;
    test::within(240s, [&] {
        for (const CardKind& kind : CARD_KINDS) {
            SCOPED_TRACE(kind.key);
            Card card = *new_card(kind.key);
            card.animate = false;
            const CardJob job = test::card_job(card, kind.width);
            const auto baked = render_card(job);
            ASSERT_TRUE(baked.has_value()) << baked.error();
            const auto frame = gfx::read_png(card_frame_path(job.key, 0));
            ASSERT_TRUE(frame.has_value()) << frame.error();
            cards.push_back(shrunk_over_white(*frame));
        }
    });
    if (cards.size() != CARD_KINDS.size()) return {};

    uint32_t cell_width = 0;
    for (const gfx::RgbaImage& card : cards)
        cell_width = std::max(cell_width, card.width);
    std::vector<uint32_t> row_tops{gap};
    for (std::size_t first = 0; first < cards.size(); first += columns) {
        uint32_t tallest = 0;
        for (std::size_t i = first; i < std::min(cards.size(), first + columns); ++i)
            tallest = std::max(tallest, cards[i].height);
        row_tops.push_back(row_tops.back() + tallest + gap);
    }
    gfx::RgbaImage sheet{
        .width = columns * (cell_width + gap) + gap, .height = row_tops.back(), .bytes = {}};
    sheet.bytes.assign(std::size_t{sheet.width} * sheet.height * 4, 255);
    for (std::size_t i = 0; i < cards.size(); ++i) {
        const gfx::RgbaImage& card = cards[i];
        const uint32_t left = gap + static_cast<uint32_t>(i % columns) * (cell_width + gap);
        const uint32_t top = row_tops[i / columns];
        for (uint32_t y = 0; y < card.height; ++y) {
            std::copy_n(&card.bytes[std::size_t{y} * card.width * 4], card.width * 4,
                        &sheet.bytes[((std::size_t{top} + y) * sheet.width + left) * 4]);
        }
    }
    return sheet;
}

void expect_matches_sheet_golden(const gfx::RgbaImage& sheet) {
    ASSERT_FALSE(sheet.bytes.empty());
    test::expect_matches_golden(golden_path, sheet.width, sheet.height, sheet.bytes);
}

TEST(CardSheet, EveryKindReadsRight) {
    test::RealCardEngine engine;
    expect_matches_sheet_golden(card_sheet());
}

// A computer with more fonts, and a font configuration that prefers a stray family for every
// face, changes no pixel: the card engine sees the program's fonts alone. The data folder's path
// also holds characters the engine's font configuration must escape.
TEST(CardSheet, StrayFontsChangeNothing) {
    test::RealCardEngine engine;
    const std::filesystem::path data = engine.places().root() / "a&b <'data'>";
    const test::ScopedEnv data_home("XDG_DATA_HOME", data.string());
    const std::filesystem::path stray_config = engine.places().root() / "stray-fonts.conf";
    test::write_file(stray_config, R"(<?xml version="1.0"?>
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <dir>/usr/share/fonts</dir>
  <match target="pattern">
    <edit name="family" mode="prepend_first" binding="strong"><string>Symbola</string></edit>
  </match>
</fontconfig>
)");
    const test::ScopedEnv stray("FONTCONFIG_FILE", stray_config.string());
    expect_matches_sheet_golden(card_sheet());
}

}  // namespace
}  // namespace tav
