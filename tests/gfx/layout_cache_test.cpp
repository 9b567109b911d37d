#include "gfx/layout_cache_p.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/fonts.h"
#include "tests/gfx/font_test_fonts.h"

namespace tav::gfx {
namespace {

using test::test_fonts;
using test::text_job;

// The same job at the same scale gives the galley laid out before; anything that changes the
// text's look gives its own.
TEST(LayoutCache, TheSameJobGivesTheSameGalley) {
    Fonts fonts(test_fonts());
    const LayoutJob job = text_job("Plan the idea");
    const auto first = fonts.layout(job, 1.0f);
    EXPECT_EQ(fonts.layout(job, 1.0f), first);

    LayoutJob split = job;
    split.sections = {{.text = "Plan the", .family = "Clean", .size = 20.0f},
                      {.text = " idea", .family = "Clean", .size = 20.0f}};
    struct Case {
        const char* what;
        LayoutJob job;
        float pixels_per_point;
    };
    std::vector<Case> cases = {
        {"another text", text_job("Plan the ideas"), 1.0f},
        {"another family", text_job("Plan the idea", "Typewriter"), 1.0f},
        {"another size", text_job("Plan the idea", "Clean", 21.0f), 1.0f},
        {"another scale", job, 2.0f},
        {"in two sections", split, 1.0f},
    };
    cases.push_back({"another colour", job, 1.0f});
    cases.back().job.sections[0].color = white;
    cases.push_back({"wrapped", job, 1.0f});
    cases.back().job.wrap_width = 60.0f;
    cases.push_back({"centred", job, 1.0f});
    cases.back().job.align = Align::center;
    cases.push_back({"spaced", job, 1.0f});
    cases.back().job.line_height = 30.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto galley = fonts.layout(c.job, c.pixels_per_point);
        EXPECT_NE(galley, first);
        EXPECT_EQ(fonts.layout(c.job, c.pixels_per_point), galley);
    }
    EXPECT_EQ(fonts.layout(job, 1.0f), first);
}

// A measure is kept apart from laid-out galleys: the same rows without ink, and the atlas
// untouched.
TEST(LayoutCache, MeasuresAreKeptWithoutInk) {
    Fonts fonts(test_fonts());
    const LayoutJob job = text_job("Measured");
    fonts.take_atlas_delta();
    const auto measured = fonts.measured(job);
    EXPECT_EQ(fonts.measured(job), measured);
    EXPECT_TRUE(fonts.take_atlas_delta().empty());
    EXPECT_EQ(measured->size, fonts.measure(job).size);
    for (const Glyph& glyph : measured->rows.at(0).glyphs)
        EXPECT_EQ(glyph.atlas, Rect{});

    const auto laid_out = fonts.layout(job, 1.0f);
    EXPECT_NE(laid_out, measured);
    EXPECT_NE(laid_out->rows.at(0).glyphs.at(0).atlas, Rect{});
    EXPECT_EQ(fonts.measured(job), measured);
}

// A galley lasts while every frame uses it; one a whole frame went without is laid out anew.
TEST(LayoutCache, GalleysLastWhileFramesUseThem) {
    Fonts fonts(test_fonts());
    const auto kept = fonts.layout(text_job("kept"), 1.0f);
    const auto dropped = fonts.layout(text_job("dropped"), 1.0f);
    fonts.begin_frame();
    EXPECT_EQ(fonts.layout(text_job("kept"), 1.0f), kept);
    fonts.begin_frame();
    EXPECT_EQ(fonts.layout(text_job("kept"), 1.0f), kept);
    EXPECT_NE(fonts.layout(text_job("dropped"), 1.0f), dropped);
}

std::shared_ptr<const Galley> galley() {
    return std::make_shared<const Galley>();
}

// Past its bound the cache lets the galleys the current frame has not used go, and when the
// frame used all of them, every one.
TEST(LayoutCache, StaysWithinItsBound) {
    const auto job = [](std::size_t i) { return text_job(std::to_string(i)); };
    LayoutCache cache;
    for (std::size_t i = 0; i < LayoutCache::max_galleys; ++i)
        cache.insert(job(i), 1.0f, galley());
    EXPECT_EQ(cache.size(), LayoutCache::max_galleys);
    cache.insert(job(LayoutCache::max_galleys), 1.0f, galley());
    EXPECT_EQ(cache.size(), 1u);

    for (std::size_t i = 0; i + 1 < LayoutCache::max_galleys; ++i)
        cache.insert(job(i), 1.0f, galley());
    EXPECT_EQ(cache.size(), LayoutCache::max_galleys);
    cache.next_frame();
    for (std::size_t i = 0; i < 100; ++i)
        EXPECT_TRUE(cache.find(job(i), 1.0f)) << i;
    EXPECT_FALSE(cache.find(job(0), 2.0f));
    cache.insert(job(0), 2.0f, galley());
    EXPECT_EQ(cache.size(), 101u);
    cache.next_frame();
    EXPECT_EQ(cache.size(), 101u);
    cache.next_frame();
    EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace tav::gfx
