/*
 * Draws a searchable, filterable grid of drawings and reports the one clicked. Each frame the
 * search field and the category chips edit the library state, list_library_items turns both into
 * `listed`, and the tile grid lays those items out in a scrolling child window. Painting takes two
 * passes over one painter: frames and names first, then the drawings, with `shown` carrying each
 * visible item and its rectangle from the first pass to the second. A click leaves just a name in
 * `chosen`; the project is read here for its background and not changed.
 */
#include "panels/library_panel.h"

#include <cfloat>
#include <cstddef>
#include <utility>

#include <fmt/core.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/editor_paint_context.h"
#include "app/library_filter.h"
#include "base/vec2_ops.h"
#include "library/drawing_library.h"
#include "panels/buttons.h"
#include "panels/gl_painter.h"
#include "panels/panel_lines.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"
#include "platform/unicode.h"
#include "render/board_viewport.h"
#include "render/fonts/painted_line.h"
#include "render/item_colours.h"
#include "render/item_painter.h"

namespace tav {
namespace {

constexpr float search_gap = 4.0f;
constexpr float chips_gap = 6.0f;
constexpr float tip_gap = 10.0f;
// Thin enough that two tiles and their gap fit beside it in the add panel.
constexpr float list_scrollbar = 8.0f;

constexpr float chip_gap = 4.0f;
constexpr float chip_radius = 10.0f;
constexpr ImU32 chip_fill = IM_COL32(232, 233, 237, 255);
constexpr ImU32 chip_text = IM_COL32(60, 60, 60, 255);

constexpr float library_tile_gap = 8.0f;
constexpr std::size_t tiles_per_row = 2;
constexpr float library_tile_radius = 8.0f;
// The preview is centred across the tile: 14 + 64 + 14 = 92. Below it, 84 - 6 - 56 leaves a strip
// 22 points high for the name.
constexpr Vec2 library_preview_offset{14.0f, 6.0f};
constexpr float swatch_radius = 4.0f;
// A drawing's 220-unit box spans this share of the preview's height.
constexpr float library_drawing_box = 220.0f;
constexpr float library_drawing_share = 0.9f;
constexpr float preview_frame_width = 1920.0f;
constexpr float tile_name_size = 11.5f;
// Measured from the tile's bottom to the middle of the name's line, which is half of the 22-point
// strip, so the name sits in the strip's centre.
constexpr float tile_name_above_bottom = 11.0f;
constexpr Rgb library_white_board{255, 255, 255};
constexpr Rgb library_drawing_fill{255, 196, 61};

const gfx::Color32 library_tile_hovered = gfx::premultiplied(253, 232, 218, 255);
const gfx::Color32 library_edge_hovered = gfx::premultiplied(232, 112, 46, 255);
const gfx::Color32 library_tile_edge = gfx::premultiplied(215, 215, 215, 255);
const gfx::Color32 tile_name_colour = gfx::premultiplied(70, 70, 70, 255);

// `element`, a new item's defaults (at (0, 0), anchored at its centre, scale 1, unturned, and a
// drawing) as they stay, made the drawing `name` in `ink`.
Element& tile_element(Element& element, std::string_view name, Rgb ink) {
    // The item must already hold a Drawing, as std::get throws otherwise. Assigning into the
    // existing name lets one item serve tile after tile without building a new string each time.
    std::get<Drawing>(element.kind).name.assign(name);
    element.color = ink;
    element.fill = library_drawing_fill;
    return element;
}

// A press released where it was made, without passing ImGui's drag threshold.
bool released_without_drag() {
    // ImGui keeps the farthest distance from the press as a square, so the threshold is squared
    // too: with a threshold of 6, a press that strayed 5 points gives 25 < 36 and still counts as
    // a click. Moving away and back again doesn't undo a drag.
    const ImGuiIO& io = ImGui::GetIO();
    return io.MouseDragMaxDistanceSqr[0] < io.MouseDragThreshold * io.MouseDragThreshold;
}

}  // namespace

gfx::Rect drawing_preview(const gfx::Rect& tile) {
    // A tile whose corner is at (100, 200) has its preview from (114, 206) to (178, 262).
    const Vec2 min = tile.min + library_preview_offset;
    return {min, min + drawing_preview_size};
}

void paint_drawing_tile(gfx::Painter& painter, FontContext& fonts, const gfx::Rect& tile,
                        std::string_view name, Rgb board, bool hovered) {
    painter.add_rect(tile, library_tile_radius, hovered ? library_tile_hovered : gfx::white,
                     {1.0f, hovered ? library_edge_hovered : library_tile_edge});
    if (board != library_white_board) {
        painter.add_rect(drawing_preview(tile), swatch_radius, colour_with_alpha(board, 1.0f));
    }
    const auto label = lay_out_line(fonts, name, tile_name_size, painter.pixels_per_point());
    // The text is placed by its top left corner, so half its size is taken off both ways. In a
    // tile from x = 100 to 192, a name 40 wide starts at (292 - 40) / 2 = 126.
    painter.add_text(label,
                     {(tile.min.x + tile.max.x - label->size.x) / 2.0f,
                      tile.max.y - tile_name_above_bottom - label->size.y / 2.0f},
                     0.0f, tile_name_colour);
}

void paint_drawing_preview(gfx::Painter& painter, const PaintContext& context,
                           const gfx::Rect& tile, std::string_view name, Rgb ink, Element& item) {
    const gfx::Rect preview = drawing_preview(tile);
    // At zoom 1 the 1920-unit board width would fill the preview's 64 points, 30 units to a point.
    // The drawing's 220 units should take 56 × 0.9 = 50.4 points, so the zoom is 50.4 / 220 × 30,
    // about 6.87. Centring the view on (0, 0) puts the item, which keeps its default place there,
    // in the middle.
    const BoardViewport view{.rect = preview,
                             .centre = {0.0f, 0.0f},
                             .zoom = drawing_preview_size.y * library_drawing_share /
                                     library_drawing_box * preview_frame_width /
                                     drawing_preview_size.x,
                             .board_width = preview_frame_width};
    gfx::Painter inside = painter.child(preview);
    paint_element(inside, context, view, tile_element(item, name, ink), 1.0f, 0.0f, -1.0f, false);
}

void drawing_library_part(EditorApp& app, GuiCtx& ctx, std::optional<std::string>& chosen) {
    // Built on the first call and kept, so the count shown is the library's size at that moment.
    static const std::string hint = fmt::format("🔍 Search {} drawings", drawing_library().size());
    ImGui::PushFont(ui_font(TextStyle::body));
    LibraryState& state = app.library_state;
    ImGui::SetNextItemWidth(-FLT_MIN);
    ui_input_text("##library_search", state.search, 0, hint);
    vertical_gap(search_gap);
    category_chips(state.category);
    vertical_gap(chips_gap);

    // Listed after the field and the chips have run, so that typing or a chip click changes the
    // tiles in the same frame.
    list_library_items(state.category, state.search, state.search_cache, state.listed);
    // Pushed before BeginChild, because the child window works out its scrollbar as it begins.
    ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, list_scrollbar);
    ImGui::BeginChild("library_list", ImVec2(0.0f, 0.0f), false);
    drawing_list(ctx, state, app.project.background, library_ink(app.project.background), chosen);
    ImGui::EndChild();
    ImGui::PopStyleVar();
    ImGui::PopFont();
}

void category_chips(std::string& category) {
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(chip_gap, chip_gap));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, chip_radius);
    for (std::size_t k = 0; k < library_categories.size(); ++k) {
        // The names are literals, so their views end in a NUL.
        const char* name = library_categories[k].data();
        const ImVec2 size = button_size(name);
        wrap_next(size.x, k == 0);
        // Read once before the button, since a click changes `category` halfway through the chip.
        // The pops at the end then match the pushes: four colours for the chosen chip, two for the
        // others.
        const bool chosen = category == library_categories[k];
        ImGui::PushStyleColor(ImGuiCol_Button, chosen ? accent : chip_fill);
        // Without these two, the chosen chip would lose its accent colour under the mouse.
        if (chosen) {
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered, accent);
            ImGui::PushStyleColor(ImGuiCol_ButtonActive, accent);
        }
        ImGui::PushStyleColor(ImGuiCol_Text, chosen ? on_accent : chip_text);
        if (ImGui::Button(name, size)) category = library_categories[k];
        ImGui::PopStyleColor(chosen ? 4 : 2);
    }
    ImGui::PopStyleVar(2);
}

void drawing_list(GuiCtx& ctx, LibraryState& state, Rgb board, Rgb ink,
                  std::optional<std::string>& chosen) {
    drawing_tiles(ctx, state, board, ink, chosen);
    const ImU32 weak = text_colour(TextTone::weak);
    // One colour covers both the message for an empty list and the tip. With nothing listed,
    // drawing_tiles returns without placing a tile, so the message stands where the grid would.
    ImGui::PushStyleColor(ImGuiCol_Text, weak);
    if (state.listed.empty()) ImGui::TextUnformatted("No drawings match.");
    vertical_gap(tip_gap);
    ImGui::PushFont(ui_font(TextStyle::small));
    ImGui::TextWrapped("%s", "Tip: drag pictures or music files straight onto the window.");
    ImGui::PopFont();
    ImGui::PopStyleColor();
}

// Each tile is a hand-made ImGui item: ItemSize reserves its place, ItemAdd registers it and
// ButtonBehavior handles the mouse. The pictures bypass ImGui's own widgets and gather in one
// painter, which goes to the window at the end.
void drawing_tiles(GuiCtx& ctx, LibraryState& state, Rgb board, Rgb ink,
                   std::optional<std::string>& chosen) {
    const std::vector<const LibraryItem*>& items = state.listed;
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems || items.empty()) return;
    const float ppp = ImGui::GetIO().DisplayFramebufferScale.x;
    const ImRect& clip = window->ClipRect;
    gfx::Painter painter({{clip.Min.x, clip.Min.y}, {clip.Max.x, clip.Max.y}}, ppp);
    std::vector<std::pair<const LibraryItem*, gfx::Rect>>& shown = state.shown;
    shown.clear();
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(library_tile_gap, library_tile_gap));
    for (std::size_t k = 0; k < items.size(); ++k) {
        const LibraryItem& item = *items[k];
        // Item 0 starts a row, item 1 joins it and item 2 starts the next. A row is 92 + 8 + 92 =
        // 192 points wide.
        if (k % tiles_per_row != 0) ImGui::SameLine();
        const ImVec2 at = window->DC.CursorPos;
        const ImRect box(at, ImVec2(at.x + drawing_tile_size.x, at.y + drawing_tile_size.y));
        // The box was taken from the cursor first, because this call moves the cursor on. It has
        // to run for hidden tiles as well, or the list's scroll height would count just the
        // visible ones.
        ImGui::ItemSize(box.GetSize());
        // The id is hashed from the name's start and end, so the name needs no closing NUL. Two
        // listed items with the same name would share an id, so names must differ.
        const ImGuiID id = window->GetID(item.name.data(), item.name.data() + item.name.size());
        // Tiles scrolled out of the list's view are laid out, not painted.
        if (!ImGui::ItemAdd(box, id)) continue;
        bool hovered = false;
        bool held = false;
        // ButtonBehavior reports the release over the tile. The distance check then drops a drag
        // that happened to end on the tile where it began.
        if (ImGui::ButtonBehavior(box, id, &hovered, &held) && released_without_drag())
            chosen = std::string(item.name);
        if (hovered) {
            ImGui::SetTooltip("%s",
                              ui_text(fmt::format("Add a {} to the board", to_lower(item.name))));
        }
        const gfx::Rect tile{{box.Min.x, box.Min.y}, {box.Max.x, box.Max.y}};
        paint_drawing_tile(painter, ctx.gui.fonts, tile, item.name, board, hovered);
        // The item is kept by pointer and is read again in the second pass below, within this same
        // call.
        shown.emplace_back(&item, tile);
    }
    ImGui::PopStyleVar();
    // The drawings after every tile's frame, so that the frames draw in one go.
    const PaintContext context =
        editor_paint_context(ctx.gui.fonts, nullptr, ppp, false, Motion::Lively);
    // One item is rewritten for each drawing in turn, so nothing set on it for one tile may be
    // relied on after the next.
    for (const auto& [item, tile] : shown)
        paint_drawing_preview(painter, context, tile, item->name, ink, state.tile_item);
    // `shown` is empty when the scroll position leaves no tile in view, and then there is nothing
    // to hand over. The painter is moved away here, so all painting has to come before this line.
    if (!shown.empty()) paint_in_window(std::move(painter));
}

}  // namespace tav
