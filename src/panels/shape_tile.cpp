/*
 * Draws a clickable tile that pictures a video shape as an outlined frame with its short name
 * below. shape_tile reserves the space, takes the input and shows the tooltip, then passes the
 * hover state to paint_shape_tile, which works from its arguments alone. The tile keeps no
 * selection of its own: the caller says which is selected and acts on the returned click.
 */
#include "panels/shape_tile.h"

#include <algorithm>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "model/board_width.h"
#include "panels/gl_painter.h"
#include "render/fonts/painted_line.h"

namespace tav {
namespace {

constexpr float tile_width = 66.0f;
constexpr float tile_height = 62.0f;
constexpr float tile_radius = 8.0f;
constexpr float frame_side = 30.0f;
constexpr float frame_widest = 1.6f;   // aspect ratio beyond which a frame is no wider
constexpr float frame_middle = 22.0f;  // from the tile's top
constexpr float frame_radius = 3.0f;
constexpr float frame_line = 1.6f;
constexpr float name_middle = 12.0f;  // above the tile's bottom
constexpr float name_size = 12.0f;

const gfx::Color32 tile_accent = gfx::premultiplied(232, 112, 46, 255);
const gfx::Color32 tile_fill_selected = gfx::premultiplied(253, 232, 218, 255);
const gfx::Color32 tile_fill_hovered = gfx::premultiplied(244, 244, 244, 255);
const gfx::Color32 tile_outline = gfx::premultiplied(205, 205, 205, 255);
const gfx::Color32 tile_frame = gfx::premultiplied(110, 110, 110, 255);
const gfx::Color32 tile_name = gfx::premultiplied(60, 60, 60, 255);

}  // namespace

Vec2 shape_frame_size(Shape shape) {
    // An aspect of 16:9 is held to 1.6 × 30 = 48 wide and, divided by the true aspect, 27 high, so
    // the cap shrinks the frame without distorting it. A 9:16 shape is 16.875 × 30 and a square
    // one 30 × 30.
    const float aspect = board_width(shape) / board_height(shape);
    if (aspect >= 1.0f) {
        const float width = std::min(aspect, frame_widest) * frame_side;
        return {width, width / aspect};
    }
    return {frame_side * aspect, frame_side};
}

void paint_shape_tile(gfx::Painter& painter, FontContext& fonts, gfx::Rect rect, Shape shape,
                      bool selected, bool hovered) {
    // Selection wins over hover, so a selected tile looks the same under the pointer.
    const gfx::Color32 fill = selected  ? tile_fill_selected
                              : hovered ? tile_fill_hovered
                                        : gfx::white;
    const gfx::Stroke edge =
        selected ? gfx::Stroke{2.0f, tile_accent} : gfx::Stroke{1.0f, tile_outline};
    painter.add_rect(rect, tile_radius, fill, edge);

    const float middle = (rect.min.x + rect.max.x) / 2.0f;
    const Vec2 frame = shape_frame_size(shape);
    const float frame_y = rect.min.y + frame_middle;
    // The frame has no fill of its own, so the tile's colour shows through it.
    painter.add_rect({{middle - frame.x / 2.0f, frame_y - frame.y / 2.0f},
                      {middle + frame.x / 2.0f, frame_y + frame.y / 2.0f}},
                     frame_radius, gfx::transparent,
                     {frame_line, selected ? tile_accent : tile_frame});

    const auto name =
        lay_out_line(fonts, shape_texts(shape).short_name, name_size, painter.pixels_per_point());
    // In a tile 62 high the name is centred 50 points down. The highest frame, 30 points about a
    // middle at 22, ends at 37 and so stays clear of it.
    painter.add_text(name,
                     {middle - name->size.x / 2.0f, rect.max.y - name_middle - name->size.y / 2.0f},
                     0.0f, selected ? tile_accent : tile_name);
}

TileResponse shape_tile(GuiCtx& ctx, Shape shape, bool selected) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return {};
    // The shape's bytes are hashed into the ID, so tiles of different shapes can stand in one
    // scope without a PushID. Two tiles of the same shape there would share an ID.
    const ImGuiID id = ImHashData(&shape, sizeof shape, ImGui::GetID("shape-tile"));
    const ImVec2 at = window->DC.CursorPos;
    const ImRect box(at, ImVec2(at.x + tile_width, at.y + tile_height));
    // The space is taken even when the tile turns out to be clipped, so its neighbours don't move.
    // A clipped tile reports neither a click nor a hover.
    ImGui::ItemSize(box.GetSize());
    if (!ImGui::ItemAdd(box, id)) return {};
    TileResponse response;
    bool held = false;
    // Input comes before painting, so the fill follows the pointer in the same frame.
    response.clicked = ImGui::ButtonBehavior(box, id, &response.hovered, &held);
    if (response.hovered) {
        const ShapeTileTexts& texts = shape_texts(shape);
        // The texts go in as arguments of a fixed format, so a percent sign in them would show as
        // it is.
        ImGui::SetTooltip("%s: %s", texts.long_name, texts.uses);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    const gfx::Rect rect{{box.Min.x, box.Min.y}, {box.Max.x, box.Max.y}};
    gfx::Painter painter(rect, ImGui::GetIO().DisplayFramebufferScale.x);
    paint_shape_tile(painter, ctx.gui.fonts, rect, shape, selected, response.hovered);
    paint_in_window(std::move(painter));
    return response;
}

}  // namespace tav
