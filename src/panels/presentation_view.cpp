/*
 * Draws the board at the play time inside a window rectangle and lets a click resume playback that
 * halted before the next item. On a frame, presentation_view fits the video frame into the
 * rectangle, lays an invisible button over it, paints the scene through the kept camera plan and
 * then hands the painter to the window. The plan is held in `app.player_plan` from one frame to
 * the next. `state` is only read, except when a click comes while playback awaits an advance.
 */
#include "panels/presentation_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include <imgui.h>

#include "base/vec2_ops.h"
#include "board/paint_scene.h"
#include "model/board_width.h"
#include "panels/gl_painter.h"
#include "panels/shown_project.h"
#include "render/board_viewport.h"
#include "render/element_size.h"
#include "render/fonts/font_registry.h"
#include "render/fonts/painted_line.h"

namespace tav {
namespace {

constexpr float frame_margin = 12.0f;
constexpr float prompt_size = 13.0f;
constexpr Vec2 prompt_offset{14.0f, 12.0f};  // from the frame's bottom-right corner, inwards

const gfx::Color32 prompt_colour = gfx::premultiplied(120, 120, 130, 200);

// The shown project's camera plan: planning measures every item, too much to do on every frame.
const CameraPlan& player_camera_plan(EditorApp& app, FontContext& fonts, const Project& project) {
    // The kept plan serves only while the font generation and the project both equal those it was
    // made from, since either can change the measured sizes.
    const uint64_t generation = font_registry_generation();
    std::optional<PlayerPlan>& kept = app.player_plan;
    if (!kept || kept->font_generation != generation || kept->project != project) {
        kept = PlayerPlan{project, generation, plan_camera(project, item_measure(fonts))};
    }
    return kept->plan;
}

}  // namespace

gfx::Rect presentation_frame(const gfx::Rect& rect, Shape shape) {
    const float room_w = std::max(rect.width() - 2.0f * frame_margin, 0.0f);
    const float room_h = std::max(rect.height() - 2.0f * frame_margin, 0.0f);
    // With an aspect of 2, a 424 × 174 rectangle leaves a room of 400 × 150: the height allows a
    // width of 300, less than 400, so the frame is 300 × 150.
    const float aspect = board_width(shape) / board_height(shape);
    const float fitted = room_h * aspect;
    const float width = std::isnan(fitted) ? room_w : std::min(room_w, fitted);
    const Vec2 half = Vec2{width, width / aspect} / 2.0f;
    const Vec2 middle = rect_centre(rect);
    return {middle - half, middle + half};
}

void paint_next_item_prompt(gfx::Painter& painter, FontContext& fonts, const gfx::Rect& frame) {
    const std::shared_ptr<const gfx::Galley> galley =
        lay_out_line(fonts, next_item_prompt, prompt_size, painter.pixels_per_point());
    // Text is placed by its top-left corner, so the galley's size is taken off: a frame ending at
    // (500, 300) and a 200 × 16 line give (286, 272).
    const Vec2 corner = frame.max - prompt_offset;
    painter.add_text(galley, corner - Vec2{galley->size.x, galley->size.y}, 0.0f, prompt_colour);
}

void presentation_view(EditorApp& app, GuiCtx& ctx, const gfx::Rect& rect, PlayState& state) {
    const Project& project = shown_project(app);
    const gfx::Rect frame = presentation_frame(rect, project.shape);
    bool clicked = false;
    // ImGui refuses an item of no size; a window too small for a frame has nothing to click.
    if (frame.width() > 0.0f && frame.height() > 0.0f) {
        ImGui::SetCursorScreenPos(ImVec2(frame.min.x, frame.min.y));
        clicked =
            ImGui::InvisibleButton("presentation_frame", ImVec2(frame.width(), frame.height()));
    }
    gfx::Painter painter(rect, ImGui::GetIO().DisplayFramebufferScale.x);
    paint_scene(app.textures, ctx.gui, painter, project,
                player_camera_plan(app, ctx.gui.fonts, project), frame, state.time,
                lines_boil(project), false);
    if (state.awaiting_advance) {
        paint_next_item_prompt(painter, ctx.gui.fonts, frame);
        // A click at other times changes nothing. The sound is asked for from the halted time, so
        // that it starts level with the picture.
        if (clicked) {
            state.running = true;
            state.sound_request = state.time;
        }
    }
    paint_in_window(std::move(painter));
}

}  // namespace tav
