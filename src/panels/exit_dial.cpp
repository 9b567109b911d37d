/*
 * A small round control for picking a direction. An invisible button takes the mouse input, the
 * pointer's offset from the button's centre becomes the angle, and the dial is then painted over
 * the button. Painting is separate from input, so the same picture can be drawn into any painter
 * and box.
 */
#include "panels/exit_dial.h"

#include <utility>

#include <imgui.h>

#include "app/inspector_rules.h"
#include "base/vec2_ops.h"
#include "panels/gl_painter.h"
#include "panels/ui_look.h"

namespace tav {
namespace {

constexpr float dial_radius = 11.0f;
constexpr float dial_ring_width = 1.0f;
constexpr float dial_arrow_length = 10.0f;
constexpr float dial_arrow_width = 2.0f;
constexpr float dial_head_length = dial_arrow_length / 4.0f;
// Each head stroke turns this far from the backward direction, one to either side.
constexpr float dial_head_turn = 36.0f * radians_per_degree;

}  // namespace

bool exit_dial(float& angle) {
    // Must come first: the rectangle, the hover and active tests and the painter below all refer
    // to the last submitted item.
    ImGui::InvisibleButton("exit_dial", ImVec2(exit_dial_side, exit_dial_side));
    const gfx::Rect box = last_item_rect();
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    // Active from the press on, so a click points the arrow as a drag does.
    bool changed = false;
    if (ImGui::IsItemActive() && ImGui::IsMousePosValid()) {
        const ImVec2 pointer = ImGui::GetIO().MousePos;
        const float pointed = dial_angle(Vec2{pointer.x, pointer.y} - (box.min + box.max) / 2.0f);
        // Compared before the assignment, so holding the pointer still reports no change.
        changed = pointed != angle;
        angle = pointed;
    }
    gfx::Painter painter = last_item_painter();
    paint_exit_dial(painter, box, angle);
    paint_in_window(std::move(painter));
    return changed;
}

void paint_exit_dial(gfx::Painter& painter, const gfx::Rect& box, float angle) {
    const Vec2 centre = (box.min + box.max) / 2.0f;
    painter.add_circle(centre, dial_radius, gfx::transparent, {dial_ring_width, painted_grey});
    const gfx::Stroke arrow{dial_arrow_width, painted_accent};
    // With y growing downwards, 90 degrees turns (1, 0) into (0, 1), an arrow pointing down.
    const Vec2 along = turned({1.0f, 0.0f}, angle * radians_per_degree);
    const Vec2 tip = centre + along * dial_arrow_length;
    painter.add_segment(centre, tip, arrow);
    // At angle 0 and centre (13, 13) the tip is (23, 13) and this is (-2.5, 0), which the two
    // turns swing to either side of the shaft.
    const Vec2 back = along * -dial_head_length;
    painter.add_segment(tip, tip + turned(back, dial_head_turn), arrow);
    painter.add_segment(tip, tip + turned(back, -dial_head_turn), arrow);
}

}  // namespace tav
