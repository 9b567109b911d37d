#include "panels/panel_cache.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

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

// A side panel with a label and a textured rectangle beside a middle that changes every frame;
// the label's words change at one frame, the texture's texels (and nothing drawn) at a later one.
void panels_frame(GuiCtx& ctx, int frame, std::optional<gfx::TextureId>& texture) {
    const Vec2 window = ctx.window_size;
    begin_panel_window(side_panel, {{0, 0}, {side_panel.size, window.y}});
    ImGui::TextUnformatted(frame < label_changes ? "Before the change" : "After the change");
    if (frame == 0) {
        texture = ctx.gui.textures.alloc(swatch_image(red), gfx::TextureOptions{});
    } else if (frame == texels_change) {
        ctx.gui.textures.set(*texture, {swatch_image(blue), gfx::TextureOptions{}, {}});
    }
    gfx::Painter painter({{0, 0}, {side_panel.size, window.y}}, 1.0f);
    painter.add_textured_rect(*texture, swatch, {{0, 0}, {1, 1}}, gfx::white);
    paint_in_window(std::move(painter));
    end_panel_window();

    begin_panel_window(middle, {{side_panel.size, 0}, window});
    ImGui::Text("Frame %d", frame);
    end_panel_window();
}

std::array<uint8_t, 3> pixel(const WindowPicture& picture, Vec2 at) {
    const std::size_t i =
        (static_cast<std::size_t>(at.y) * picture.width + static_cast<std::size_t>(at.x)) * 4;
    return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]};
}

// The window's frames run twice: once as the window draws them, once with every panel drawn
// directly; each captured picture is the same both ways (within 2 per channel). Gives the run as
// the window draws it.
test::WindowRun expect_kept_as_drawn(const std::function<void(GuiCtx&, int)>& frame,
                                     const test::WindowScript& script) {
    const auto run = [&](bool kept) {
        int number = 0;
        return test::run_scripted_window(
            [&](GuiCtx& ctx) {
                frame(ctx, number++);
                if (!kept) panels_context().panel_windows.clear();
            },
            script);
    };
    test::WindowRun kept = run(true);
    const test::WindowRun direct = run(false);
    EXPECT_EQ(kept.exit_code, 0);
    EXPECT_EQ(direct.exit_code, 0);
    const gfx::Rect whole{
        {0, 0},
        {static_cast<float>(script.settings.width), static_cast<float>(script.settings.height)}};
    for (const auto& [number, picture] : kept.pictures) {
        if (!direct.pictures.contains(number)) {
            ADD_FAILURE() << "no direct picture of frame " << number;
            continue;
        }
        EXPECT_EQ(test::differing_pixels(picture, direct.pictures.at(number), whole), 0u)
            << "frame " << number;
    }
    return kept;
}

test::WindowScript panels_script(std::vector<int> captures, int last_frame) {
    test::WindowScript script;
    script.settings.width = 640;
    script.settings.height = 400;
    script.captures = std::move(captures);
    script.last_frame = last_frame;
    return script;
}

TEST(PanelCacheWindow, AKeptPanelShowsItsNewWordsAndTexels) {
    std::optional<gfx::TextureId> texture;  // the window's, made anew in each run
    const test::WindowRun run =
        expect_kept_as_drawn([&](GuiCtx& ctx, int frame) { panels_frame(ctx, frame, texture); },
                             panels_script({4, label_changes - 1, label_changes, label_changes + 2,
                                            texels_change - 1, texels_change + 2},
                                           texels_change + 4));
    ASSERT_EQ(run.pictures.size(), 6u);
    // The changes showed: the label's words, then the texels under an unchanged drawing.
    const gfx::Rect label{{0, 0}, {side_panel.size, 40}};
    EXPECT_GT(test::differing_pixels(run.pictures.at(label_changes - 1),
                                     run.pictures.at(label_changes + 2), label),
              0u);
    const Vec2 inside{(swatch.min.x + swatch.max.x) / 2, (swatch.min.y + swatch.max.y) / 2};
    EXPECT_EQ(pixel(run.pictures.at(texels_change - 1), inside),
              (std::array<uint8_t, 3>{220, 40, 40}));
    EXPECT_EQ(pixel(run.pictures.at(texels_change + 2), inside),
              (std::array<uint8_t, 3>{40, 60, 220}));
    // The middle, drawn every frame, shows its own frame's count.
    const gfx::Rect count{{side_panel.size, 0}, {640, 40}};
    EXPECT_GT(test::differing_pixels(run.pictures.at(4), run.pictures.at(label_changes - 1), count),
              0u);
}

// The side panel; a narrower panel in its place; the side panel again, drawn as before; then
// none, the ground showing where it was; then the side panel once more.
TEST(PanelCacheWindow, APanelsPlaceShowsWhatIsThereNow) {
    constexpr PanelSpec narrow{"narrow", PanelSide::left, 150, {10, 10, 10, 10}, Rgb{40, 60, 220}};
    const auto narrowed = [](int frame) { return frame >= 5 && frame < 8; };
    const auto gone = [](int frame) { return frame >= 11 && frame < 14; };
    const test::WindowRun run = expect_kept_as_drawn(
        [&](GuiCtx& ctx, int frame) {
            if (!gone(frame)) {
                const PanelSpec& spec = narrowed(frame) ? narrow : side_panel;
                begin_panel_window(spec, {{0, 0}, {spec.size, ctx.window_size.y}});
                ImGui::TextUnformatted("A side panel");
                end_panel_window();
            }
            begin_panel_window(middle, {{side_panel.size, 0}, ctx.window_size});
            end_panel_window();
        },
        panels_script({4, 6, 10, 12, 16}, 18));
    ASSERT_EQ(run.pictures.size(), 5u);
    const gfx::Rect side{{0, 0}, {side_panel.size, 400}};
    EXPECT_GT(test::differing_pixels(run.pictures.at(4), run.pictures.at(6), side), 0u);
    EXPECT_EQ(test::differing_pixels(run.pictures.at(4), run.pictures.at(10), side), 0u);
    EXPECT_EQ(pixel(run.pictures.at(12), {100, 200}), (std::array<uint8_t, 3>{255, 255, 255}));
    EXPECT_EQ(test::differing_pixels(run.pictures.at(4), run.pictures.at(16), side), 0u);
}

}  // namespace
}  // namespace tav
