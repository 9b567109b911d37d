/*
 * Tests the collapsible section header at three levels: clicked through headless panels, painted
 * straight into a recording painter, and by its parts, the summary fitting and the easing of its
 * openness. The clicking tests redraw the same body each frame and aim at the centre noted in an
 * earlier one, so a header must be drawn once before it can be clicked. The painting tests pass
 * the state in directly and need no input.
 */
#include "panels/section_header.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "gfx/recording.h"
#include "gfx/text_layout.h"
#include "panels/animate_bool.h"
#include "render/fonts/builtin_fonts.h"
#include "tests/gfx/painted_texts.h"
#include "tests/panels/headless_panels.h"

namespace tav {
namespace {

// Has to match the size at which fit_summary measures, or the widths compared below would not be
// the ones it worked with.
constexpr float summary_size = 12.0f;

// Measures a line independently of fit_summary, as a single section in the clean family, so the
// test can judge its results.
float text_width(FontContext& fonts, std::string_view text) {
    gfx::LayoutJob job;
    job.sections.push_back({std::string(text), std::string(clean_family), summary_size});
    return fonts.fonts.measure(job).size.x;
}

// What the latest frame showed; the centre is the origin until the header has been drawn.
struct Header {
    bool open = false;
    Vec2 centre;
};

// Draws a header and notes what it answered and where it lies.
Header draw_header(test::HeadlessPanels& ui, std::string_view title, std::string_view summary) {
    Header header;
    header.open = section_header(ui.ctx, title, summary);
    // ImGui reports the rectangle of the last item submitted, so this must directly follow the
    // header, before anything else is drawn.
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    header.centre = {(min.x + max.x) / 2, (min.y + max.y) / 2};
    return header;
}

TEST(SectionHeader, OpensOnClickInThatFrameAndStaysOpenUntilClickedAgain) {
    test::HeadlessPanels ui;
    Header camera;
    const auto body = [&] { camera = draw_header(ui, "Camera", "follows"); };
    // The first frame places the header, which gives the click below its target.
    ui.frame(body);
    ui.frame(body);
    EXPECT_FALSE(camera.open);

    ui.frame(camera.centre, true, body);
    EXPECT_FALSE(camera.open);  // a press alone changes nothing
    ui.frame(camera.centre, false, body);
    EXPECT_TRUE(camera.open) << "the release frame draws the body";
    EXPECT_TRUE(ui.ctx.repaint_at.has_value());
    // Frames without input keep it open: the click toggles once, not in every frame that follows.
    for (int k = 0; k < 3; ++k) {
        ui.frame(body);
        EXPECT_TRUE(camera.open);
    }
    ui.click(camera.centre, body);
    EXPECT_FALSE(camera.open);
    ui.frame(body);
    EXPECT_FALSE(camera.open);
}

TEST(SectionHeader, KeepsOneStatePerScopeAndTitle) {
    test::HeadlessPanels ui;
    Header inspector;
    Header settings;
    Header inspector_again;
    Header animation;
    // Header state is told apart by ImGui's ID stack and the title together. "Camera" therefore
    // appears twice in one scope and once in another, with "Animation" as a second title beside
    // it.
    const auto body = [&] {
        ImGui::PushID("inspector");
        inspector = draw_header(ui, "Camera", "");
        animation = draw_header(ui, "Animation", "");
        inspector_again = draw_header(ui, "Camera", "");
        ImGui::PopID();
        ImGui::PushID("settings");
        settings = draw_header(ui, "Camera", "");
        ImGui::PopID();
    };
    ui.frame(body);
    ui.click(inspector.centre, body);
    // A frame without input after the click lets every header report the settled state, including
    // those drawn before the one that toggled.
    ui.frame(body);
    EXPECT_TRUE(inspector.open);
    EXPECT_TRUE(inspector_again.open) << "one title in one scope shares its state";
    EXPECT_FALSE(animation.open);
    EXPECT_FALSE(settings.open) << "another scope keeps its own";

    ui.click(settings.centre, body);
    ui.click(inspector.centre, body);
    ui.frame(body);
    EXPECT_FALSE(inspector.open);
    EXPECT_TRUE(settings.open);
}

TEST(SectionHeader, ACallerCanStoreASectionOpen) {
    test::HeadlessPanels ui;
    Header content;
    bool stored = false;
    const auto body = [&] {
        // The exchange yields false only the first time, so the section is stored open once.
        // Storing it in every frame would undo the user's click. It comes before the header and in
        // the same ID scope, so the very first drawing is already open.
        if (!std::exchange(stored, true)) set_section_open("Content", true);
        content = draw_header(ui, "Content", "");
    };
    ui.frame(body);
    EXPECT_TRUE(content.open);
    ui.click(content.centre, body);
    EXPECT_FALSE(content.open);
}

TEST(SectionHeader, FitsTheSummaryByDroppingCharactersBeforeAnEllipsis) {
    FontContext fonts = build_font_context({});
    struct Case {
        std::string summary;
        float room;
    };
    const std::string long_text = "Draw, then pulse twice and fade out slowly at the very end";
    const std::string rockets = "🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀🚀";
    // The cases cover a summary that fits, cuts of several lengths, characters of four bytes each,
    // a room too narrow even for the ellipsis, and an empty summary in no room at all.
    for (const Case& c :
         {Case{"3 s · Pop", 200.0f}, Case{long_text, 400.0f}, Case{long_text, 120.0f},
          Case{long_text, 30.0f}, Case{rockets, 50.0f}, Case{long_text, 1.0f}, Case{"", 0.0f}}) {
        SCOPED_TRACE(c.summary + " in " + std::to_string(c.room));
        std::string shown;
        fit_summary(fonts, c.summary, c.room, shown);
        if (text_width(fonts, c.summary) <= c.room) {
            EXPECT_EQ(shown, c.summary);
            continue;
        }
        ASSERT_TRUE(shown.ends_with("…"));
        // The ellipsis takes several bytes in UTF-8, so its byte size is cut off, not one
        // character.
        const std::string kept = shown.substr(0, shown.size() - std::string_view("…").size());
        ASSERT_TRUE(c.summary.starts_with(kept));
        ASSERT_LT(kept.size(), c.summary.size());
        // With nothing kept, the ellipsis stands alone and may be wider than the room, as with 1
        // point, so the limit applies only when some text remains.
        if (!kept.empty()) {
            EXPECT_LE(text_width(fonts, shown), c.room + 0.01f);
        }
        // One character more would not fit.
        std::size_t next = kept.size() + 1;
        // Steps over UTF-8 continuation bytes so that the longer text ends on a whole character.
        // With two rockets kept, 8 bytes, next starts at 9 and moves on to 12.
        while (next < c.summary.size() && (c.summary[next] & 0xC0) == 0x80)
            ++next;
        // Rules out cutting too early: what was kept must be the longest beginning that fits.
        EXPECT_GT(text_width(fonts, c.summary.substr(0, next) + "…"), c.room);
    }
}

// One state of the header and what it should paint; an empty fill means that no rectangle is
// painted at all.
struct PaintCase {
    bool open;
    bool hovered;
    std::optional<gfx::Color32> fill;
    bool summary_shown;
    gfx::Color32 title;
};

TEST(SectionHeader, PaintsTheFillAndSummaryByState) {
    FontContext fonts = build_font_context({});
    const gfx::Rect rect{{10, 20}, {290, 50}};
    const std::string summary =
        "Swoop in from the left, hold for three seconds and then glide toward the next item";
    const auto grey = [](uint8_t v) { return gfx::premultiplied(v, v, v, 255); };
    // Hovering decides the fill before openness does, while the title's shade and the summary
    // depend on openness alone.
    for (const PaintCase& c : {PaintCase{false, false, std::nullopt, true, grey(95)},
                               PaintCase{false, true, grey(226), true, grey(95)},
                               PaintCase{true, false, grey(236), false, grey(50)},
                               PaintCase{true, true, grey(226), false, grey(50)}}) {
        SCOPED_TRACE(testing::Message() << "open " << c.open << ", hovered " << c.hovered);
        gfx::Painter painter(rect, 1.0f);
        std::string fitted;
        // The last value is the openness at rest, 0 or 1, so the triangle is checked at its two
        // end positions and not midway.
        paint_section_header(painter, fonts, {rect, c.open, c.hovered, c.open ? 1.0f : 0.0f},
                             "Camera", summary, fitted);

        const auto fills = gfx::shapes_of<gfx::RectShape>(painter);
        ASSERT_EQ(fills.size(), c.fill ? 1u : 0u);
        if (c.fill) {
            EXPECT_EQ(fills[0].rect, rect);
            EXPECT_EQ(fills[0].fill, *c.fill);
            EXPECT_EQ(fills[0].corner_radius, 6.0f);
        }
        const auto lines = gfx::shapes_of<gfx::SegmentShape>(painter);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].stroke, (gfx::Stroke{1.0f, grey(222)}));
        EXPECT_FLOAT_EQ(lines[0].a.y, rect.max.y - 0.5f);

        const auto triangles = gfx::shapes_of<gfx::ConvexPolygonShape>(painter);
        ASSERT_EQ(triangles.size(), 1u);
        // Relies on the polygon's first point being the tip, which lies 3 points from the centre
        // and makes a quarter turn as the section opens.
        const std::vector<Vec2>& tip = triangles[0].points;
        // Pointing right when closed, down when open, about (21, 35).
        EXPECT_NEAR(tip[0].x, c.open ? 21.0f : 24.0f, 1e-4f);
        EXPECT_NEAR(tip[0].y, c.open ? 38.0f : 35.0f, 1e-4f);

        const auto texts = gfx::shapes_of<gfx::TextShape>(painter);
        const auto chars = gfx::test::painted_texts(painter);
        ASSERT_EQ(texts.size(), c.summary_shown ? 2u : 1u);
        EXPECT_EQ(chars[0], U"Camera");
        EXPECT_EQ(texts[0].tint, c.title);
        EXPECT_FLOAT_EQ(texts[0].pos.x, rect.min.x + 22.0f);
        if (c.summary_shown) {
            EXPECT_TRUE(chars[1].ends_with(U"…"));
            EXPECT_TRUE(chars[1].starts_with(U"Swoop in"));
            const float title_end = texts[0].pos.x + texts[0].galley->size.x;
            // The title keeps at least 12 points clear after it, and the summary is set against
            // the right, ending at 290 − 8 = 282.
            EXPECT_GE(texts[1].pos.x, title_end + 12.0f);
            EXPECT_NEAR(texts[1].pos.x + texts[1].galley->size.x, rect.max.x - 8.0f, 1e-3f);
            EXPECT_EQ(texts[1].tint, grey(130));
        }
    }
}

TEST(SectionHeader, ShowsAShortSummaryWhole) {
    FontContext fonts = build_font_context({});
    const gfx::Rect rect{{0, 0}, {272, 30}};
    gfx::Painter painter(rect, 1.0f);
    std::string fitted;
    paint_section_header(painter, fonts, {rect, false, false, 0.0f}, "Voice-over", "🎤 3.2 s",
                         fitted);
    const auto chars = gfx::test::painted_texts(painter);
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[1], U"🎤 3.2 s");
}

TEST(AnimateBool, StartsAtItsValueThenEasesAndAsksForFramesUntilThere) {
    test::HeadlessPanels ui;
    // Any fixed number will do, as long as it stays the same from frame to frame, since the eased
    // value is remembered under it.
    const ImGuiID id = 77;
    bool value = false;
    // Outside the range 0 to 1, so the first check can pass only if the body ran and wrote a
    // value.
    float openness = -1.0f;
    const auto body = [&] { openness = animate_bool(ui.ctx, id, value); };
    ui.frame(body);
    EXPECT_EQ(openness, 0.0f);
    EXPECT_FALSE(ui.ctx.repaint_at.has_value());

    value = true;
    std::vector<float> seen;
    for (int k = 0; k < 6; ++k) {
        ui.frame(body);
        seen.push_back(openness);
        // Another frame is asked for only while the value is still on its way; once it arrives the
        // requests stop.
        EXPECT_EQ(ui.ctx.repaint_at.has_value(), openness < 1.0f);
    }
    // 1/60 s a frame over 1/12 s: a fifth a frame.
    EXPECT_NEAR(seen[0], 0.2f, 1e-5f);
    EXPECT_NEAR(seen[2], 0.6f, 1e-5f);
    // Compared exactly: the fifth step has to land on 1 itself, not merely near it, and the sixth
    // must not go past.
    EXPECT_EQ(seen[4], 1.0f);
    EXPECT_EQ(seen[5], 1.0f);
}

}  // namespace
}  // namespace tav
