#include "panels/panel_cache.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <imgui.h>

#include "app/editing_layout.h"
#include "gfx/color.h"
#include "gfx/painter.h"
#include "panels/gl_painter.h"
#include "panels/panel_window.h"
#include "panels/panels_context.h"
#include "tests/panels/window_fixture.h"

namespace tav {
namespace {

constexpr PanelSpec side_panel{"side", PanelSide::left, 300, {10, 10, 10, 10}, Rgb{246, 246, 248}};
constexpr PanelSpec middle{"middle", PanelSide::central, 0, {10, 10, 10, 10}, std::nullopt};

// The frame the side panel's label changes, and the frame its texture's texels do.
constexpr int label_changes = 6;
constexpr int texels_change = 10;

const gfx::Color32 red = gfx::premultiplied(220, 40, 40, 255);
const gfx::Color32 blue = gfx::premultiplied(40, 60, 220, 255);

// Where the side panel paints its texture, in window pixels.
const gfx::Rect swatch{{40, 200}, {160, 280}};

gfx::ColorImage swatch_image(gfx::Color32 colour) {
    return gfx::ColorImage{2, 2, {colour, colour, colour, colour}};
}

struct PanelsState {
    int frame = 0;
    std::optional<gfx::TextureId> texture;
};

// A side panel with a label and a textured rectangle beside a middle that changes every frame;
// the label's words change at one frame, the texture's texels (and nothing drawn) at a later one.
// `kept` false draws the side panel directly each frame.
void panels_frame(GuiCtx& ctx, PanelsState& state, bool kept) {
    const int frame = state.frame++;
    const Vec2 window = ctx.window_size;
    begin_panel_window(side_panel, {{0, 0}, {side_panel.size, window.y}});
    ImGui::TextUnformatted(frame < label_changes ? "Before the change" : "After the change");
    if (!state.texture) {
        state.texture = ctx.gui.textures.alloc(swatch_image(red), gfx::TextureOptions{});
    } else if (frame == texels_change) {
        ctx.gui.textures.set(*state.texture, {swatch_image(blue), gfx::TextureOptions{}, {}});
    }
    gfx::Painter painter({{0, 0}, {side_panel.size, window.y}}, 1.0f);
    painter.add_textured_rect(*state.texture, swatch, {{0, 0}, {1, 1}}, gfx::white);
    paint_in_window(std::move(painter));
    end_panel_window();

    begin_panel_window(middle, {{side_panel.size, 0}, window});
    ImGui::Text("Frame %d", frame);
    end_panel_window();
    if (!kept) panels_context().panel_windows.clear();
}

test::WindowRun run_panels(bool kept) {
    PanelsState state;
    test::WindowScript script;
    script.settings.width = 640;
    script.settings.height = 400;
    script.captures = {4, label_changes - 1, label_changes + 2, texels_change - 1,
                       texels_change + 2};
    script.last_frame = texels_change + 4;
    return test::run_scripted_window([&](GuiCtx& ctx) { panels_frame(ctx, state, kept); }, script);
}

std::array<uint8_t, 3> pixel(const WindowPicture& picture, Vec2 at) {
    const std::size_t i =
        (static_cast<std::size_t>(at.y) * picture.width + static_cast<std::size_t>(at.x)) * 4;
    return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]};
}

TEST(PanelCache, AKeptPanelShowsWhatDrawingItAnewShowsThroughEveryChange) {
    const test::WindowRun kept = run_panels(true);
    const test::WindowRun direct = run_panels(false);
    ASSERT_EQ(kept.exit_code, 0);
    ASSERT_EQ(direct.exit_code, 0);
    const gfx::Rect whole{{0, 0}, {640, 400}};
    for (const auto& [frame, picture] : kept.pictures) {
        ASSERT_TRUE(direct.pictures.contains(frame));
        EXPECT_EQ(test::differing_pixels(picture, direct.pictures.at(frame), whole), 0u)
            << "frame " << frame;
    }
    // The changes showed: the label's words, then the texels under an unchanged drawing.
    const gfx::Rect label{{0, 0}, {side_panel.size, 40}};
    EXPECT_GT(test::differing_pixels(kept.pictures.at(label_changes - 1),
                                     kept.pictures.at(label_changes + 2), label),
              0u);
    const Vec2 inside{(swatch.min.x + swatch.max.x) / 2, (swatch.min.y + swatch.max.y) / 2};
    EXPECT_EQ(pixel(kept.pictures.at(texels_change - 1), inside),
              (std::array<uint8_t, 3>{220, 40, 40}));
    EXPECT_EQ(pixel(kept.pictures.at(texels_change + 2), inside),
              (std::array<uint8_t, 3>{40, 60, 220}));
    // The middle, drawn every frame, shows its own frame's count.
    const gfx::Rect count{{side_panel.size, 0}, {640, 40}};
    EXPECT_GT(
        test::differing_pixels(kept.pictures.at(4), kept.pictures.at(label_changes - 1), count),
        0u);
}

// The side panel, then for a few frames a narrower panel in its place, then the side panel again
// drawn as before.
TEST(PanelCache, APanelBackFromUnderAnotherShowsItself) {
    constexpr PanelSpec narrow{"narrow", PanelSide::left, 150, {10, 10, 10, 10}, Rgb{40, 60, 220}};
    constexpr int narrow_from = 5;
    constexpr int side_again = 8;
    test::WindowScript script;
    script.settings.width = 640;
    script.settings.height = 400;
    script.captures = {narrow_from - 1, narrow_from + 1, side_again + 2};
    script.last_frame = side_again + 4;
    int frame = 0;
    const test::WindowRun run = test::run_scripted_window(
        [&](GuiCtx& ctx) {
            const int number = frame++;
            const bool narrowed = number >= narrow_from && number < side_again;
            const PanelSpec& spec = narrowed ? narrow : side_panel;
            begin_panel_window(spec, {{0, 0}, {spec.size, ctx.window_size.y}});
            ImGui::TextUnformatted("A side panel");
            end_panel_window();
            begin_panel_window(middle, {{side_panel.size, 0}, ctx.window_size});
            end_panel_window();
        },
        script);
    ASSERT_EQ(run.exit_code, 0);
    const gfx::Rect side{{0, 0}, {side_panel.size, 400}};
    EXPECT_GT(test::differing_pixels(run.pictures.at(narrow_from - 1),
                                     run.pictures.at(narrow_from + 1), side),
              0u);
    EXPECT_EQ(test::differing_pixels(run.pictures.at(narrow_from - 1),
                                     run.pictures.at(side_again + 2), side),
              0u);
}

}  // namespace
}  // namespace tav
