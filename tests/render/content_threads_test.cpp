/*
 * Checks that painting text gives the same result on several threads at once as on one. A fixed
 * series of text paintings is reduced to comparable outlines, first on the test's own thread and
 * then on four threads, each with a font context of its own. The outlines are compared only after
 * the threads have joined, so the checks run on one thread.
 */
#include <cstddef>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/painter.h"
#include "render/item_colours.h"
#include "render/item_content.h"
#include "tests/render/content_fixture.h"
#include "tests/render/effect_fixture.h"

namespace tav {
namespace {

// What a painting came to: per shape, its kind, a position and, for text, its characters.
struct Outline {
    std::size_t kind = 0;
    Vec2 at;
    std::u32string text;
    // Positions compare exactly, with no tolerance, so a glyph run or mesh shifted by the smallest
    // step counts as a difference.
    friend bool operator==(const Outline&, const Outline&) = default;
};

std::vector<Outline> outline(const gfx::Painter& painter) {
    std::vector<Outline> shapes;
    for (const gfx::ClippedShape& clipped : painter.shapes()) {
        // The clip corner stands in as the position for shapes that are neither text nor mesh.
        Outline shape{.kind = clipped.shape.index(), .at = clipped.clip.max, .text = {}};
        if (const auto* text = std::get_if<gfx::TextShape>(&clipped.shape)) {
            shape.at = text->pos;
            // The characters are copied out, so an outline stays valid once its painter is gone.
            // Rows are joined without a separator.
            for (const gfx::Row& row : text->galley->rows) {
                for (const gfx::Glyph& glyph : row.glyphs)
                    shape.text += glyph.chr;
            }
        } else if (const auto* mesh = std::get_if<gfx::Mesh>(&clipped.shape)) {
            // The last vertex depends on how the mesh was built up to its end; an empty mesh has
            // none, so it gets the origin.
            shape.at = mesh->vertices.empty() ? Vec2{} : mesh->vertices.back().pos;
        }
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

// Texts typeset and handwritten under every text entrance at several moments, painted on one
// thread.
std::vector<std::vector<Outline>> paint_all(FontContext& fonts) {
    const PaintContext context{.boil_frame = 3,
                               .fonts = fonts,
                               .left_handed = false,
                               .motion = Motion::Lively,
                               .find_drawing = nullptr};
    // One entry per font, reveal and moment, 3 x 4 x 4 = 48, in loop order, so equal indices mean
    // the same case in every run.
    std::vector<std::vector<Outline>> paintings;
    for (const char* font : {"Clean", "Typewriter", handwriting_font}) {
        for (Reveal reveal :
             {Reveal::Draw, Reveal::Typewriter, Reveal::WordByWord, Reveal::Cascade}) {
            for (float c : {0.0f, 0.3f, 0.7f, 1.0f}) {
                Element element =
                    test::element_of(Text{"Shared caches,\nown fonts \u2192 alike", 36, font});
                fonts.fonts.begin_frame();
                gfx::Painter painter({{-1e4f, -1e4f}, {1e4f, 1e4f}}, 1.5f);
                paint_item_content(painter,
                                   {.context = context,
                                    .element = element,
                                    .transform = {.centre = {300, 200}, .rotation = 0.2f * c},
                                    .reveal = reveal,
                                    .progress = 0.5f,
                                    .content = c,
                                    .ink = colour_with_alpha(element.color, 1),
                                    .pixels_per_unit = 1});
                paintings.push_back(outline(painter));
            }
        }
    }
    return paintings;
}

// Threads painting text at once, each with its own fonts over the same definitions and all with
// the one handwriting cache, paint what one thread alone paints.
TEST(ContentThreads, TextsPaintAlikeOnEveryThread) {
    FontContext fonts = build_font_context({});
    const std::vector<std::vector<Outline>> alone = paint_all(fonts);
    // Sized before any thread starts: the threads hold references to the elements, which growing
    // the vector would invalidate.
    std::vector<std::vector<std::vector<Outline>>> per_thread(4);
    {
        // The inner scope makes the jthreads join at its end, before the results are read.
        std::vector<std::jthread> threads;
        for (auto& paintings : per_thread) {
            threads.emplace_back([&fonts, &paintings] {
                FontContext own(fonts.definitions);
                // Each round overwrites the last, so the third is the one compared, painted with
                // fonts already used twice.
                for (int round = 0; round < 3; ++round)
                    paintings = paint_all(own);
            });
        }
    }
    for (const auto& paintings : per_thread)
        EXPECT_EQ(paintings, alone);
}

}  // namespace
}  // namespace tav
