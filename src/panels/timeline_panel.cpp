#include "panels/timeline_panel.h"

#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/editor_paint_context.h"
#include "app/timeline_order.h"
#include "base/vec2_ops.h"
#include "board/board_textures.h"
#include "model/effects.h"
#include "panels/gl_painter.h"
#include "panels/panels_context.h"
#include "panels/row_place.h"
#include "panels/ui_fonts.h"
#include "panels/ui_text.h"
#include "render/board_viewport.h"
#include "render/element_size.h"
#include "render/fonts/builtin_fonts.h"
#include "render/fonts/painted_line.h"
#include "render/item_colours.h"
#include "render/item_painter.h"

namespace tav {
namespace {

// Between the heading row and the strip; with the strip's thin scroll bar a block fits below the
// row in the panel's 134 points of room.
constexpr float heading_gap = 3.0f;
constexpr float strip_scrollbar = 8.0f;

constexpr float timeline_block_radius = 8.0f;
constexpr Vec2 thumbnail_offset{6.0f, 6.0f};
constexpr Vec2 thumbnail_size{112.0f, 63.0f};
constexpr float thumbnail_radius = 4.0f;
// The item's box spans at most 1 / 1.15 of the thumbnail either way.
constexpr float thumbnail_margin = 1.15f;
constexpr float thumbnail_frame_width = 1920.0f;

// The bottom line's texts are centred on this line above the block's bottom edge.
constexpr float bottom_line_above = 15.0f;
constexpr float block_text_inset = 8.0f;
constexpr float number_size = 13.0f;
constexpr float length_size = 11.0f;
constexpr float microphone_size = 11.0f;
constexpr float microphone_offset = 10.0f;  // right of the block's centre
constexpr float icon_size = 12.0f;
constexpr float icon_offset = -6.0f;

constexpr float end_icon_size = 20.0f;
constexpr float end_icon_offset = -10.0f;  // below the end block's centre
constexpr float end_label_size = 12.0f;
constexpr float end_label_offset = 18.0f;

constexpr float drop_marker_width = 3.0f;

const gfx::Color32 timeline_accent = gfx::premultiplied(232, 112, 46, 255);
const gfx::Color32 selected_fill = gfx::premultiplied(253, 232, 218, 255);
const gfx::Color32 block_edge = gfx::premultiplied(205, 205, 205, 255);
const gfx::Color32 length_colour = gfx::premultiplied(110, 110, 110, 255);
const gfx::Color32 block_mark_colour = gfx::premultiplied(120, 120, 120, 255);
const gfx::Color32 end_edge = gfx::premultiplied(190, 190, 190, 255);
const gfx::Color32 end_text = gfx::premultiplied(160, 160, 160, 255);

// What the blocks' pointer events asked for this frame.
struct BlockEvents {
    std::optional<std::size_t> clicked;
    std::optional<std::size_t> double_clicked;
    std::optional<std::size_t> drag_started;
    bool drag_stopped = false;
    bool drag_held = false;  // a block holds the pointer this frame
};

gfx::Rect imgui_rect(const ImRect& r) {
    return {{r.Min.x, r.Min.y}, {r.Max.x, r.Max.y}};
}

// A line of text centred vertically on `middle`, its left edge at `x` moved by `align` times its
// width (0 left-aligned, 0.5 centred, 1 right-aligned).
void paint_block_text(gfx::Painter& painter, FontContext& fonts, std::string_view text, float size,
                      std::string_view family, float x, float align, float middle,
                      gfx::Color32 colour) {
    const auto galley = lay_out_line(fonts, text, size, painter.pixels_per_point(), family);
    painter.add_text(galley, {x - galley->size.x * align, middle - galley->size.y / 2.0f}, 0.0f,
                     colour);
}

// The block's interaction: a click, a double click, and a drag's start and stop.
void block_events(ImGuiID id, const ImRect& box, std::size_t place, bool dragging,
                  BlockEvents& events) {
    bool hovered = false;
    bool held = false;
    const bool released = ImGui::ButtonBehavior(box, id, &hovered, &held);
    const bool active = ImGui::IsItemActive();
    const bool deactivated = ImGui::IsItemDeactivated();
    if (active || deactivated) events.drag_held = true;
    if (active && !dragging && ImGui::IsMouseDragging(ImGuiMouseButton_Left))
        events.drag_started = place;
    if (deactivated && dragging) events.drag_stopped = true;
    if (released && !dragging && !events.drag_started) {
        events.clicked = place;
        if (ImGui::GetIO().MouseClickedLastCount[ImGuiMouseButton_Left] >= 2)
            events.double_clicked = place;
    }
}

void heading_row() {
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float height = ImGui::GetFrameHeight();
    RowPlace row{.x = at.x, .middle = at.y + height / 2.0f};
    const auto label = [&row](const char* text, TextStyle style, TextTone tone) {
        ImGui::PushFont(ui_font(style));
        place_next(row, ImGui::CalcTextSize(text));
        ImGui::PushStyleColor(ImGuiCol_Text, text_colour(tone));
        ImGui::TextUnformatted(text);
        ImGui::PopStyleColor();
        ImGui::PopFont();
    };
    label("Timeline", TextStyle::body, TextTone::strong);
    label("Click to select, drag to change the order, double-click to jump there", TextStyle::small,
          TextTone::weak);
    ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + height + heading_gap));
}

// The strip's blocks, then the end block or the empty text, inside the scroll area. Fills
// `blocks` with every item block's rectangle, shown or not.
BlockEvents strip(EditorApp& app, GuiCtx& ctx, std::vector<gfx::Rect>& blocks) {
    BlockEvents events;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const Project& project = app.project;
    if (project.elements.empty()) {
        ImGui::PushFont(ui_font(TextStyle::body));
        ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::weak));
        ImGui::TextUnformatted("Your animation is empty. Add a drawing or text from the left.");
        ImGui::PopStyleColor();
        ImGui::PopFont();
        return events;
    }
    const float ppp = ImGui::GetIO().DisplayFramebufferScale.x;
    gfx::Painter painter(imgui_rect(window->ClipRect), ppp);
    std::vector<std::size_t>& shown = app.timeline_state.shown;
    shown.clear();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing,
                        ImVec2(timeline_block_gap, ImGui::GetStyle().ItemSpacing.y));
    for (std::size_t i = 0; i < project.elements.size(); ++i) {
        if (i > 0) ImGui::SameLine();
        const ImVec2 at = window->DC.CursorPos;
        const ImRect box(at, ImVec2(at.x + timeline_block_size.x, at.y + timeline_block_size.y));
        blocks.push_back(imgui_rect(box));
        ImGui::ItemSize(box.GetSize());
        const ImGuiID id = window->GetID(static_cast<int>(i));
        // Blocks scrolled out of the strip's view are laid out, not painted; the dragged one
        // still answers.
        if (!ImGui::ItemAdd(box, id)) continue;
        block_events(id, box, i, app.timeline_drag.has_value(), events);
        paint_timeline_block(painter, ctx.gui.fonts, blocks.back(), project.elements[i], i,
                             app.selection == i, project.background);
        shown.push_back(i);
    }
    if (project.zoom_out_at_end) {
        ImGui::SameLine();
        const ImVec2 at = window->DC.CursorPos;
        const ImRect box(
            at, ImVec2(at.x + timeline_end_block_size.x, at.y + timeline_end_block_size.y));
        ImGui::ItemSize(box.GetSize());
        // Hovering only: no clicks and no drop place of its own.
        if (ImGui::ItemAdd(box, 0))
            paint_timeline_end_block(painter, ctx.gui.fonts, imgui_rect(box));
    }
    ImGui::PopStyleVar();
    // The thumbnails' items after every block's frame, so that the frames draw in one go.
    BoardTextureSource textures(app.textures, ctx.gui.textures);
    const PaintContext context =
        editor_paint_context(ctx.gui.fonts, &textures, ppp, project.left_handed, project.motion);
    for (const std::size_t i : shown)
        paint_timeline_thumbnail(painter, context, blocks[i], project.elements[i]);
    if (!painter.shapes().empty()) paint_in_window(std::move(painter));
    return events;
}

// The mouse wheel scrolls the strip sideways, a block a notch, as it has no other way to go.
void wheel_scrolls_sideways() {
    const ImGuiIO& io = ImGui::GetIO();
    const ImGuiWindow& window = *ImGui::GetCurrentWindow();
    if (io.MouseWheel == 0.0f || io.KeyShift || io.KeyCtrl || window.ScrollMax.y > 0.0f ||
        !ImGui::IsWindowHovered()) {
        return;
    }
    ImGui::SetScrollX(ImGui::GetScrollX() -
                      io.MouseWheel * (timeline_block_size.x + timeline_block_gap));
}

}  // namespace

gfx::Rect timeline_thumbnail(const gfx::Rect& block) {
    const Vec2 min = block.min + thumbnail_offset;
    return {min, min + thumbnail_size};
}

void paint_timeline_block(gfx::Painter& painter, FontContext& fonts, const gfx::Rect& block,
                          const Element& element, std::size_t place, bool selected,
                          Rgb background) {
    painter.add_rect(block, timeline_block_radius, selected ? selected_fill : gfx::white,
                     selected ? gfx::Stroke{2.0f, timeline_accent} : gfx::Stroke{1.0f, block_edge});
    painter.add_rect(timeline_thumbnail(block), thumbnail_radius,
                     colour_with_alpha(background, 1.0f));

    const float middle = block.max.y - bottom_line_above;
    const float centre = (block.min.x + block.max.x) / 2.0f;
    // Room for any place and any float's length.
    char text[64];
    auto end = fmt::format_to_n(text, sizeof text, "{}", place + 1).out;
    paint_block_text(painter, fonts, std::string_view(text, end), number_size, clean_family,
                     block.min.x + block_text_inset, 0.0f, middle, timeline_accent);
    end = fmt::format_to_n(text, sizeof text, "{:.1f}s",
                           element.move_secs + element.draw_secs + element.pause_secs)
              .out;
    paint_block_text(painter, fonts, std::string_view(text, end), length_size, typewriter_family,
                     block.max.x - block_text_inset, 1.0f, middle, length_colour);
    if (element.narration && element.narration->audio) {
        paint_block_text(painter, fonts, "🎤", microphone_size, clean_family,
                         centre + microphone_offset, 0.5f, middle, block_mark_colour);
    }
    paint_block_text(painter, fonts, effect(element.reveal).icon, icon_size, clean_family,
                     centre + icon_offset, 0.5f, middle, block_mark_colour);
}

void paint_timeline_thumbnail(gfx::Painter& painter, const PaintContext& context,
                              const gfx::Rect& block, const Element& element) {
    const gfx::Rect thumbnail = timeline_thumbnail(block);
    const Size size = element_size(context.fonts, element);
    const float s = std::fmin(thumbnail_size.x / (thumbnail_margin * size.w),
                              thumbnail_size.y / (thumbnail_margin * size.h));
    // An item without extent has no scale to be shown at.
    if (!(s > 0.0f) || !std::isfinite(s)) return;
    const BoardViewport view{.rect = thumbnail,
                             .centre = element.pos,
                             .zoom = s * thumbnail_frame_width / thumbnail_size.x,
                             .board_width = thumbnail_frame_width};
    gfx::Painter inside = painter.child(thumbnail);
    paint_element(inside, context, view, element, 1.0f, 0.0f, -1.0f, false);
}

void paint_timeline_end_block(gfx::Painter& painter, FontContext& fonts, const gfx::Rect& block) {
    painter.add_rect(block, timeline_block_radius, gfx::transparent, {1.0f, end_edge});
    const Vec2 centre = rect_centre(block);
    paint_block_text(painter, fonts, "🔍", end_icon_size, clean_family, centre.x, 0.5f,
                     centre.y + end_icon_offset, end_text);
    paint_block_text(painter, fonts, "Zoom out", end_label_size, clean_family, centre.x, 0.5f,
                     centre.y + end_label_offset, end_text);
}

void timeline_panel(EditorApp& app, GuiCtx& ctx) {
    heading_row();

    std::vector<gfx::Rect>& blocks = app.timeline_state.blocks;
    blocks.clear();
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, strip_scrollbar);
    ImGui::SetNextWindowContentSize(ImVec2(0.0f, timeline_block_size.y));
    ImGui::BeginChild("timeline_strip", ImVec2(0.0f, 0.0f), false,
                      ImGuiWindowFlags_HorizontalScrollbar);
    BlockEvents events = strip(app, ctx, blocks);
    wheel_scrolls_sideways();
    ImGui::EndChild();
    ImGui::PopStyleVar();

    // A drag whose block lost the pointer without a release on it (its item went, or the panel
    // was not drawn while the animation played) ends without a move.
    if (app.timeline_drag && !events.drag_held) app.timeline_drag.reset();

    const ImGuiIO& io = ImGui::GetIO();
    const std::optional<Vec2> pointer =
        ImGui::IsMousePosValid() ? std::optional(Vec2{io.MousePos.x, io.MousePos.y}) : std::nullopt;
    if (app.timeline_drag && pointer) {
        if (const std::optional<float> x = timeline_marker_x(blocks, pointer->x)) {
            // On the panel, whose margin the marker before the first block stands in.
            const ImRect panel = ImGui::GetCurrentWindow()->Rect();
            const gfx::Rect& first = blocks.front();
            gfx::Painter painter(imgui_rect(panel), io.DisplayFramebufferScale.x);
            painter.add_segment({*x, first.min.y}, {*x, first.max.y},
                                {drop_marker_width, timeline_accent});
            ImGui::PushClipRect(panel.Min, panel.Max, false);
            paint_in_window(std::move(painter));
            ImGui::PopClipRect();
        }
        panels_context().pointer = PointerShape::closed_hand;
    }
    if (events.drag_started) {
        app.timeline_drag = events.drag_started;
        app.selection = events.drag_started;
    }
    if (events.drag_stopped) finish_timeline_drag(app, blocks, pointer);
    if (events.clicked) app.selection = events.clicked;
    if (events.double_clicked)
        jump_to_item(app, *events.double_clicked, item_measure(ctx.gui.fonts));
}

}  // namespace tav
