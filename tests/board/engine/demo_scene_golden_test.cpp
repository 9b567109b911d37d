// A small demo project of every item kind, a Glide and narration, painted whole at six moments in
// each shape, with a caption style per shape. TAV_UPDATE_GOLDEN=1 rewrites the pictures: look at
// every frame before committing.
#include <cmath>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "model/camera_path.h"
#include "model/reframe.h"
#include "render/element_size.h"
#include "tests/board/scene_still.h"
#include "tests/cards/card_test_engine.h"
#include "tests/gfx/golden.h"

namespace tav {
namespace {

// A sky, a green hill and a sun, 320 × 200.
void write_hill(const std::filesystem::path& path) {
    constexpr uint32_t w = 320;
    constexpr uint32_t h = 200;
    // Four bytes per pixel, rows from the top down, with no padding.
    std::vector<uint8_t> rgba(std::size_t{w} * h * 4);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(std::size_t{y} * w + x) * 4];
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            // A bell curve: the hill's edge is at y = 90 where x = 180 and sinks to nearly 150 far
            // from it. Since y grows downward, a larger y is inside the hill.
            const float hill = 150.0f - 60.0f * std::exp(-std::pow((fx - 180.0f) / 90.0f, 2.0f));
            const bool sun = std::hypot(fx - 70.0f, fy - 55.0f) < 28.0f;
            // The sun reaches down to y = 83 and the hill no higher than 90, so the two never
            // compete for a pixel.
            if (fy > hill) {
                // The green darkens by one for every two rows below the edge. At most it loses
                // about 55 of 150, so the byte cannot wrap.
                p[0] = 70, p[1] = static_cast<uint8_t>(150 - (fy - hill) / 2), p[2] = 60;
            } else if (sun) {
                p[0] = 250, p[1] = 200, p[2] = 60;
            } else {
                p[0] = 120, p[1] = static_cast<uint8_t>(170 + fy / 4), p[2] = 235;
            }
            p[3] = 255;
        }
    }
    // A failed assertion leaves only this function, which must return void for that; the caller
    // goes on to build the project.
    ASSERT_TRUE(gfx::write_png(path, w, h, rgba));
}

// The length is given by hand, so the timing of the scene does not hang on a real recording.
Narration voice(const char* words, float secs) {
    return Narration{
        .text = words, .model = {}, .voice = {}, .audio = "clip.wav", .secs = secs, .offset = 0};
}

Project demo_project(const std::filesystem::path& folder) {
    // The picture is written first because the Image item below refers to it by path.
    write_hill(folder / "hill.png");
    Project project = new_project();
    project.captions = true;
    // The reference returned points into the project's element list and may dangle after the next
    // add, so each item is finished before another one is added.
    const auto add = [&](Kind kind, Vec2 pos) -> Element& {
        project.elements.push_back(new_element(project, std::move(kind), pos));
        return project.elements.back();
    };
    add(Drawing{"Light bulb"}, {420, 320}).narration =
        voice("Every great explainer starts with one clear idea.", 3.0f);
    add(Text{"Big idea", 48, handwriting_font}, {960, 320}).narration =
        voice("Write it down by hand.", 2.0f);
    // This item glides and begins with the words of the item before it, which gives the two texts
    // a shared part.
    Element& glide = add(Text{"Big idea grows", 40, "Clean"}, {960, 560});
    glide.reveal = Reveal::Glide;
    glide.narration = voice("Then let it grow 40% in 2023.", 2.5f);
    add(Image{(folder / "hill.png").string(), 320, 200}, {1480, 320}).reveal = Reveal::Stages;
    add(Vector{TAV_ENGINE_FIXTURES "/wide.svg", 300, 150, 0, 0}, {420, 760});
    add(Web{Card{.template_key = "stat",
                 .fields = {{"value", "87%"}, {"label", "of viewers remember it"}},
                 .animate = false,
                 .font = {}},
            480, 260, 0, 0},
        {1200, 780})
        .narration = voice("Most viewers remember a drawn idea.", 2.0f);
    return project;
}

// Six moments: the drawing half drawn, the pen writing, the Glide halfway, the picture in its
// stages, the card coming in, and the end of the video.
std::vector<float> moments(const Project& project, FontContext& fonts) {
    // The moments come from the camera plan, not from fixed times, so they stay at the same stage
    // of each item when its timing changes.
    const CameraPlan plan = plan_camera(project, item_measure(fonts));
    // A share of 0 is the start of the item's drawing and 1 its end: an item drawn from 4 s to 6 s
    // gives 5 s at 0.5.
    const auto at = [&](std::size_t item, float share) {
        return std::lerp(plan.steps[item].draw_start, plan.steps[item].draw_end, share);
    };
    // The first number is the item's place in the order added: 0 the bulb, 1 and 2 the texts, 3
    // the picture, 5 the card. The vector item, 4, has no moment of its own. The last moment stops
    // 0.05 s short so that it still falls inside the video.
    return {at(0, 0.5f),  at(1, 0.6f), at(2, 0.5f),
            at(3, 0.45f), at(5, 0.7f), compute_total_secs(project) - 0.05f};
}

TEST(DemoSceneGolden, EveryShape) {
    const test::RealCardEngine engine;
    const test::CardEnginePlaces& places = engine.places();
    std::filesystem::create_directories(places.root() / "pictures");
    const Project wide = demo_project(places.root() / "pictures");
    FontContext fonts = build_font_context(text_font_families(wide.elements));
    // Six stills make two rows of three for the wide and square shapes, and a single row of six
    // for the tall one.
    const struct {
        Shape shape;
        CaptionStyle style;
        uint32_t width;
        uint32_t height;
        uint32_t columns;
        const char* name;
    } shapes[] = {
        {Shape::Wide, CaptionStyle::Karaoke, 480, 270, 3, "demo-wide"},
        {Shape::Tall, CaptionStyle::Pop, 216, 384, 6, "demo-tall"},
        {Shape::Square, CaptionStyle::Keywords, 300, 300, 3, "demo-square"},
    };
    for (const auto& s : shapes) {
        // Each shape is reframed from the wide project, not from the previous shape, so changes
        // never pile up from one pass to the next.
        Project project = reframe_project(wide, s.shape, item_measure(fonts));
        project.caption_style = s.style;
        // The caption style is set before the painter is built from the project.
        test::StillPainter painter(project);
        std::vector<test::Still> stills;
        // The moments are worked out again for the reframed project, whose layout the camera plan
        // is based on.
        for (float t : moments(project, fonts))
            stills.push_back(painter.paint(t, s.width, s.height));
        // All six stills go into one sheet, so each shape has a single golden picture to compare.
        const test::Still sheet = test::tile_stills(stills, s.columns);
        test::expect_matches_golden(std::filesystem::path(TAV_SOURCE_DIR) /
                                        fmt::format("tests/board/golden/{}.png", s.name),
                                    sheet.width, sheet.height, sheet.bytes);
    }
}

}  // namespace
}  // namespace tav
