/*
 * Checks that paint_text_block records one text shape whose colour comes from the tint alone, with
 * every section of the painted galley white. A galley already white throughout is passed on as the
 * same object; one with other colours is replaced by a white one, and the caller's galley keeps
 * its colours.
 */
#include "render/text_block.h"

#include <memory>

#include <gtest/gtest.h>

#include "gfx/recording.h"

namespace tav::text_block_test {
namespace {

constexpr gfx::Color32 ink{10, 60, 20, 255};

// One row with one glyph in section 0. More colours than that may be given, so a section that no
// glyph uses is covered too.
std::shared_ptr<const gfx::Galley> block(std::vector<gfx::Color32> colours) {
    auto galley = std::make_shared<gfx::Galley>();
    galley->rows.push_back(
        {.top = 0,
         .height = 20,
         .baseline = 16,
         .width = 30,
         .left = 0,
         .glyphs = {gfx::Glyph{
             .chr = U'a', .x = 0, .advance = 10, .section = 0, .ink = {}, .atlas = {}}}});
    galley->section_colors = std::move(colours);
    galley->size = {30, 20};
    return galley;
}

TEST(TextBlock, PaintsTheWholeBlockInTheColour) {
    struct Case {
        const char* name;
        std::vector<gfx::Color32> colours;
        bool same_block;
    };
    const Case cases[] = {
        {"laid out in white: used as it is", {gfx::white, gfx::white}, true},
        {"laid out in colours: painted white under the tint", {gfx::black, gfx::white}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto laid_out = block(c.colours);
        gfx::Painter p({{0, 0}, {100, 100}}, 1.0f);
        paint_text_block(p, laid_out, {12, 34}, ink, 0.5f);
        const auto texts = gfx::shapes_of<gfx::TextShape>(p);
        ASSERT_EQ(texts.size(), 1u);
        // Compares the pointers, not the contents: this tells sharing the block from painting a
        // copy.
        EXPECT_EQ(texts[0].galley == laid_out, c.same_block);
        EXPECT_EQ(texts[0].galley->section_colors,
                  std::vector<gfx::Color32>(c.colours.size(), gfx::white));
        // The glyphs must survive when the block is replaced to change its colours.
        EXPECT_EQ(texts[0].galley->rows[0].glyphs[0].chr, U'a');
        EXPECT_EQ(texts[0].pos, (Vec2{12, 34}));
        EXPECT_EQ(texts[0].angle, 0.5f);
        EXPECT_EQ(texts[0].tint, ink);
        EXPECT_EQ(laid_out->section_colors, c.colours) << "the caller's block is left alone";
    }
}

}  // namespace
}  // namespace tav::text_block_test
