/*
 * Checks the glyph atlas behind text layout: what laying out text rasterises into it, how it
 * reports its changes, and how it grows and is cleared. A layout puts the coverage of glyphs it
 * hasn't met at that pixel size into the atlas, and the galley it returns holds each glyph's block
 * there. Changes wait until they are taken, as a delta with the whole image or as a range of rows,
 * and taking the delta empties both reports. Growth leaves blocks where they are, but a clear
 * between frames ends the use of earlier galleys' blocks, so their text has to be laid out again.
 */
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/fonts.h"
#include "tests/gfx/font_test_fonts.h"

namespace tav::gfx {
namespace {

using test::test_fonts;
using test::text_job;

// Reads the row-major coverage without a bounds check: x and y must lie inside the atlas.
float coverage_at(const CoverageImage& atlas, uint32_t x, uint32_t y) {
    return atlas.coverage[std::size_t{y} * atlas.width + x];
}

// The atlas texels under a glyph's block, row by row.
std::vector<float> texels_of(const CoverageImage& atlas, const Rect& block) {
    // The maximum edges are exclusive: a block from (3, 5) to (5, 6) gives two texels, and an
    // empty block gives none.
    std::vector<float> texels;
    for (auto y = static_cast<uint32_t>(block.min.y); y < static_cast<uint32_t>(block.max.y); ++y) {
        for (auto x = static_cast<uint32_t>(block.min.x); x < static_cast<uint32_t>(block.max.x);
             ++x) {
            texels.push_back(coverage_at(atlas, x, y));
        }
    }
    return texels;
}

// The reference points into the galley, which must outlive it. A galley without rows or glyphs
// makes at() throw, which fails the test instead of reading past the end.
const Glyph& first_glyph(const Galley& galley) {
    return galley.rows.at(0).glyphs.at(0);
}

TEST(FontAtlas, ReportsItselfWholeAsManagedTextureZeroAfterEachChange) {
    Fonts fonts(test_fonts());
    // Takes the pending delta, checks it against the atlas as it stands, then takes again to see
    // that nothing is left. Each call thus uses up the report, and the next one needs a new
    // change.
    auto check_delta = [&](const char* when) {
        const TexturesDelta delta = fonts.take_atlas_delta();
        // A failed ASSERT in here leaves only the lambda; the test itself goes on.
        ASSERT_EQ(delta.set.size(), 1u) << when;
        EXPECT_TRUE(delta.free.empty()) << when;
        const auto& [id, image] = delta.set[0];
        EXPECT_EQ(id, TextureId::managed(font_atlas_number)) << when;
        // Without a position the image stands for the whole texture, not for a patch of it.
        EXPECT_FALSE(image.pos.has_value()) << when;
        EXPECT_EQ(image.options.wrap, Wrap::clamp) << when;
        const auto* coverage = std::get_if<CoverageImage>(&image.image);
        ASSERT_NE(coverage, nullptr) << when;
        EXPECT_EQ(coverage->width, fonts.atlas().width) << when;
        EXPECT_EQ(coverage->height, fonts.atlas().height) << when;
        EXPECT_EQ(coverage->coverage, fonts.atlas().coverage) << when;
        // The corner texel must stay fully covered through every change; the tests below look at
        // it again after growth and after a clear.
        EXPECT_EQ(coverage_at(*coverage, 0, 0), 1.0f) << when;
        EXPECT_TRUE(fonts.take_atlas_delta().empty()) << when;
    };
    check_delta("new");
    // Measuring gives sizes without rasterising, so the atlas has nothing to report.
    fonts.measure(text_job("Measured only"));
    EXPECT_TRUE(fonts.take_atlas_delta().empty());

    const auto galley = fonts.layout(text_job("Ink"), 1.0f);
    check_delta("after new glyphs");
    float ink = 0.0f;
    for (const float c : texels_of(fonts.atlas(), first_glyph(*galley).atlas))
        ink += c;
    // A block that was reported but left blank would sum to 0.
    EXPECT_GT(ink, 10.0f);
    // The same glyphs at the same pixel size are already there.
    fonts.layout(text_job("nI k"), 1.0f);
    EXPECT_TRUE(fonts.take_atlas_delta().empty());
}

// The change names the whole of a new atlas, then the rows of every new glyph (a growth adds clear
// rows and names only those glyphs) and the rows a clear empties; a delta taken in between leaves
// nothing to report.
TEST(FontAtlas, ChangesNameTheRowsOfNewGlyphsAndClearedRows) {
    Fonts fonts(test_fonts());
    EXPECT_EQ(fonts.take_atlas_change(), AtlasChange{.whole = true}) << "new";
    EXPECT_TRUE(fonts.take_atlas_change().empty());

    const auto galley = fonts.layout(text_job("Ink"), 1.0f);
    const AtlasChange inked = fonts.take_atlas_change();
    EXPECT_FALSE(inked.whole);
    for (const Glyph& glyph : galley->rows[0].glyphs) {
        EXPECT_LE(inked.first_row, static_cast<uint32_t>(glyph.atlas.min.y));
        // The range is half open: end_row is the row after the last changed one, just as a block's
        // max.y is the row after its last texels.
        EXPECT_GE(inked.end_row, static_cast<uint32_t>(glyph.atlas.max.y));
    }
    EXPECT_LT(inked.first_row, inked.end_row);
    EXPECT_LE(inked.end_row, fonts.atlas().height);
    // The same letters in another order; the added space has no ink and needs no block.
    fonts.layout(text_job("nI k"), 1.0f);
    EXPECT_TRUE(fonts.take_atlas_change().empty()) << "the same glyphs";

    fonts.layout(text_job("Other", "Clean", 40.0f), 1.0f);
    EXPECT_FALSE(fonts.take_atlas_delta().empty());
    EXPECT_TRUE(fonts.take_atlas_change().empty()) << "the delta handed it all out";

    const uint32_t height = fonts.atlas().height;
    std::shared_ptr<const Galley> last;
    for (float size = 150.0f; fonts.atlas().height == height; size += 1.0f)
        last = fonts.layout(text_job("ABCDEFGHIJKLMNOP", "Clean", size), 1.0f);
    // No change was taken during the loop, so this one gathers the glyphs of all its sizes. The
    // last galley is the one that made the atlas grow, and its lowest block sets the end of the
    // range.
    const AtlasChange grown = fonts.take_atlas_change();
    EXPECT_FALSE(grown.whole);
    float bottom = 0.0f;
    for (const Glyph& glyph : last->rows[0].glyphs)
        bottom = std::max(bottom, glyph.atlas.max.y);
    EXPECT_EQ(grown.end_row, static_cast<uint32_t>(bottom));
    EXPECT_GT(grown.end_row, height);

    // A clear names every row that held glyphs, and the atlas is back to its first size.
    const uint32_t used = grown.end_row;
    // The cleared rows are counted on the grown atlas, so end_row lies beyond the height the atlas
    // has after the clear. Whoever copies these rows has to limit them to the new height.
    fonts.begin_fresh_frame();
    EXPECT_EQ(fonts.take_atlas_change(), (AtlasChange{.first_row = 0, .end_row = used}));
    EXPECT_EQ(fonts.atlas().height, GlyphAtlas::initial_height);
}

// After a fresh start the atlas is what a new context makes of the same text, whatever was laid
// out before: the same blocks for the same glyphs, the same coverage in every texel.
TEST(FontAtlas, AFreshFrameFillsTheAtlasAsANewContextDoes) {
    // At 1.5 pixels per point this is 55.5 pixels, a size that isn't a whole number.
    const LayoutJob text = text_job("Grow a leaf", "Clean", 37.0f);
    Fonts fresh(test_fonts());
    const auto expected = fresh.layout(text, 1.5f);

    const struct {
        const char* name;
        std::function<void(Fonts&)> before;
    } histories[] = {
        {"nothing", [](Fonts&) {}},
        {"the same text", [&](Fonts& fonts) { fonts.layout(text, 1.5f); }},
        {"other glyphs first",
         [](Fonts& fonts) { fonts.layout(text_job("xyz Grow", "Typewriter", 30.0f), 1.0f); }},
        {"a grown atlas, cleared once full",
         [](Fonts& fonts) {
             // Seventy-five sizes, each in a frame of its own, since a full atlas is cleared at
             // the start of a frame and not in the middle of one.
             for (float size = 100.0f; size < 400.0f; size += 4.0f) {
                 fonts.begin_frame();
                 fonts.layout(text_job("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "Clean", size), 1.0f);
             }
         }},
    };
    for (const auto& [name, before] : histories) {
        SCOPED_TRACE(name);
        Fonts fonts(test_fonts());
        before(fonts);
        fonts.begin_fresh_frame();
        const auto galley = fonts.layout(text, 1.5f);
        // The blocks are compared by their place in the row, so the counts must agree before the
        // loop may index both.
        ASSERT_EQ(galley->rows[0].glyphs.size(), expected->rows[0].glyphs.size());
        for (std::size_t i = 0; i < expected->rows[0].glyphs.size(); ++i) {
            EXPECT_EQ(galley->rows[0].glyphs[i].atlas, expected->rows[0].glyphs[i].atlas) << i;
        }
        EXPECT_EQ(fonts.atlas().height, fresh.atlas().height);
        EXPECT_TRUE(fonts.atlas().coverage == fresh.atlas().coverage);
    }
}

TEST(FontAtlas, GlyphsAreRasterisedAtTheirExactPixelSize) {
    Fonts fonts(test_fonts());
    // Lays out one letter and returns a copy of its block, which stays good after the galley is
    // gone. The quad is measured in points, so it is multiplied by the scale before it is compared
    // with texels.
    auto block_of = [&](float size, float pixels_per_point) {
        const auto galley = fonts.layout(text_job("H", "Clean", size), pixels_per_point);
        const Glyph& glyph = first_glyph(*galley);
        // The quad covers the block texel for pixel.
        EXPECT_FLOAT_EQ(glyph.ink.width() * pixels_per_point, glyph.atlas.width());
        EXPECT_FLOAT_EQ(glyph.ink.height() * pixels_per_point, glyph.atlas.height());
        return glyph.atlas;
    };
    const Rect px12 = block_of(12.0f, 1.0f);
    // 50 points at 2 pixels each are 100 pixels; 100 at 2, 200 at 1 and 50 at 4 all come to 200.
    const Rect px100 = block_of(50.0f, 2.0f);
    const Rect px200 = block_of(100.0f, 2.0f);
    // What counts is the pixel size, however it is made of points and scale.
    EXPECT_EQ(block_of(200.0f, 1.0f).height(), px200.height());
    EXPECT_EQ(block_of(50.0f, 4.0f).width(), px200.width());
    // Inter's capitals stand 0.727 em tall.
    EXPECT_NEAR(px12.height(), 0.727f * 12.0f, 1.5f);
    // The capital should be about 72.7 texels high here and 145.4 at 200 pixels. The tolerance
    // stays at 1.5 texels whatever the size, as it covers only the rounding out to whole texels.
    EXPECT_NEAR(px100.height(), 0.727f * 100.0f, 1.5f);
    EXPECT_NEAR(px200.height(), 0.727f * 200.0f, 1.5f);

    // As sharp as at small sizes: only the rim of the stems and bar is partly covered.
    const std::vector<float> texels = texels_of(fonts.atlas(), px200);
    std::size_t partial = 0;
    std::size_t full = 0;
    for (const float c : texels) {
        partial += c > 0.0f && c < 1.0f;
        full += c == 1.0f;
    }
    // At 200 pixels the stems and bar fill over a quarter of the block. A letter rasterised small
    // and then enlarged would have wide soft edges, pushing the partly covered texels past a
    // tenth.
    EXPECT_GT(full, texels.size() / 4);
    EXPECT_LT(partial, texels.size() / 10);
}

// A glyph's edge pixels sample one texel beyond its block: that texel is clear, also at the
// atlas's edges, where sampling would clamp back onto the glyph.
TEST(FontAtlas, EveryGlyphHasAClearTexelAllRound) {
    Fonts fonts(test_fonts());
    std::vector<std::shared_ptr<const Galley>> galleys;
    for (float size = 30.0f; size < 130.0f; size += 10.0f)
        galleys.push_back(fonts.layout(text_job("WAVE jiggly MW", "Clean", size), 1.0f));
    // Read only after all the layouts. No frame begins in between, so nothing is cleared and the
    // blocks of all ten sizes are still in place.
    const CoverageImage& atlas = fonts.atlas();
    std::size_t at_left = 0;
    for (const auto& galley : galleys) {
        for (const Glyph& glyph : galley->rows[0].glyphs) {
            // A space has an empty block at the origin, and the ring around it would start at -1.
            if (glyph.atlas.width() <= 0.0f) continue;
            // The ring lies one texel outside the block: since the maximum is exclusive, a block
            // over columns 5 to 9 has its ring at columns 4 and 9. Signed numbers let a block at
            // column 0 give -1 and fail the check below instead of wrapping to a huge index.
            const auto x0 = static_cast<int64_t>(glyph.atlas.min.x) - 1;
            const auto y0 = static_cast<int64_t>(glyph.atlas.min.y) - 1;
            const auto x1 = static_cast<int64_t>(glyph.atlas.max.x);
            const auto y1 = static_cast<int64_t>(glyph.atlas.max.y);
            ASSERT_GE(x0, 0);
            ASSERT_GE(y0, 0);
            ASSERT_LT(x1, atlas.width);
            ASSERT_LT(y1, atlas.height);
            // A ring at column 0 means the block starts at column 1, as far left as its clear
            // margin allows.
            at_left += x0 == 0;
            for (int64_t x = x0; x <= x1; ++x) {
                EXPECT_EQ(coverage_at(atlas, x, y0), 0.0f) << x << ", " << y0;
                EXPECT_EQ(coverage_at(atlas, x, y1), 0.0f) << x << ", " << y1;
            }
            for (int64_t y = y0; y <= y1; ++y) {
                EXPECT_EQ(coverage_at(atlas, x0, y), 0.0f) << x0 << ", " << y;
                EXPECT_EQ(coverage_at(atlas, x1, y), 0.0f) << x1 << ", " << y;
            }
        }
    }
    EXPECT_GT(at_left, 2u) << "several shelves, each starting at the left edge";
    EXPECT_EQ(coverage_at(atlas, 0, 0), 1.0f);
    // The covered texels at the corner must not be wiped by the margin of a glyph placed near
    // them.
    EXPECT_EQ(coverage_at(atlas, 1, 1), 1.0f);
}

TEST(FontAtlas, GrowingKeepsEveryGlyphWhereItWas) {
    Fonts fonts(test_fonts());
    const auto early = fonts.layout(text_job("Early text"), 1.0f);
    std::vector<std::vector<float>> before;
    for (const Glyph& glyph : early->rows[0].glyphs) {
        // Copies the texels, because the atlas they are read from changes below.
        before.push_back(texels_of(fonts.atlas(), glyph.atlas));
    }
    const uint32_t height = fonts.atlas().height;
    // Empties the report, so that the delta taken after the loop comes from the loop's layouts
    // alone.
    fonts.take_atlas_delta();
    for (float size = 150.0f; fonts.atlas().height == height; size += 1.0f) {
        fonts.layout(text_job("ABCDEFGHIJKLMNOP", "Clean", size), 1.0f);
    }
    EXPECT_EQ(fonts.atlas().height, height * 2);
    EXPECT_EQ(fonts.atlas().width, GlyphAtlas::width);
    const TexturesDelta delta = fonts.take_atlas_delta();
    ASSERT_EQ(delta.set.size(), 1u);
    // Growth is handed out as a whole image of the new height, as the texture's size has changed.
    EXPECT_EQ(std::get<CoverageImage>(delta.set[0].second.image).height, height * 2);
    for (std::size_t i = 0; i < before.size(); ++i) {
        // Uses the blocks of the galley made before the growth: one that is kept has to draw
        // correctly without being laid out again.
        EXPECT_EQ(texels_of(fonts.atlas(), early->rows[0].glyphs[i].atlas), before[i]) << i;
    }
    EXPECT_EQ(coverage_at(fonts.atlas(), 0, 0), 1.0f);
}

TEST(FontAtlas, AFullAtlasLeavesNewGlyphsBareUntilTheNextFrameClearsIt) {
    Fonts fonts(test_fonts());
    const auto early = fonts.layout(text_job("Early"), 1.0f);
    fonts.begin_frame();  // hardly used: kept
    EXPECT_EQ(fonts.atlas().height, GlyphAtlas::initial_height);
    fonts.take_atlas_delta();
    EXPECT_TRUE(fonts.take_atlas_delta().empty());

    std::shared_ptr<const Galley> bare;
    // Each size adds 26 new glyphs within the same frame, so the atlas can only grow until it has
    // no room left. An empty block for the last letter, Z, ends the loop.
    for (float size = 200.0f; !bare; size += 1.0f) {
        auto galley = fonts.layout(text_job("ABCDEFGHIJKLMNOPQRSTUVWXYZ", "Clean", size), 1.0f);
        if (galley->rows[0].glyphs.back().atlas == Rect{}) bare = std::move(galley);
    }
    EXPECT_EQ(fonts.atlas().height, GlyphAtlas::max_height);
    // A glyph without ink keeps its advance, so the text around it doesn't shift.
    EXPECT_GT(bare->rows[0].glyphs.back().advance, 0.0f);
    // Must be read before the clear below, after which the early galley's blocks no longer
    // describe the atlas.
    const std::vector<float> early_texels = texels_of(fonts.atlas(), first_glyph(*early).atlas);

    // With the loop's changes taken, the delta expected after begin_frame() can come only from the
    // clear.
    fonts.take_atlas_delta();
    fonts.begin_frame();
    EXPECT_EQ(fonts.atlas().height, GlyphAtlas::initial_height);
    EXPECT_EQ(coverage_at(fonts.atlas(), 0, 0), 1.0f);
    EXPECT_FALSE(fonts.take_atlas_delta().empty());
    // Laid out afresh, the glyphs are rasterised again.
    const auto again = fonts.layout(text_job("Early"), 1.0f);
    EXPECT_EQ(texels_of(fonts.atlas(), first_glyph(*again).atlas), early_texels);
}

TEST(FontAtlas, AGlyphTooBigForTheAtlasHasNoInk) {
    Fonts fonts(test_fonts());
    const auto galley = fonts.layout(text_job("Wi", "Clean", 3000.0f), 1.0f);
    const std::vector<Glyph>& glyphs = galley->rows[0].glyphs;
    // The W finds no place while the narrower i, at the same font size, gets a block over 2000
    // texels high: the glyph's own extent decides, not the font size.
    EXPECT_EQ(glyphs[0].atlas, Rect{});
    EXPECT_GT(glyphs[0].advance, 2000.0f);
    EXPECT_GT(glyphs[1].atlas.height(), 2000.0f);
    // Measuring touches no atlas, so equal sizes show that the missing ink leaves the layout as it
    // was.
    EXPECT_EQ(galley->size, fonts.measure(text_job("Wi", "Clean", 3000.0f)).size);
    // Beyond what FreeType can scale to, even a full stop gets none.
    const auto huge = fonts.layout(text_job(".", "Clean", 1e30f), 1.0f);
    EXPECT_EQ(first_glyph(*huge).atlas, Rect{});
    // The advance still scales with the font size, to more than a tenth of an em.
    EXPECT_GT(first_glyph(*huge).advance, 1e29f);
}

}  // namespace
}  // namespace tav::gfx
