/*
 * Builds the controls for the drawing hand: a grid of hand tiles, a table of options, the rows
 * that suit the chosen look, and a moving preview. The widgets write straight into app.project, so
 * a change made in an upper row already decides which rows follow in the same frame. Tiles,
 * swatches and the preview are made alike: an ImGui item reserves the space, a painter is made
 * over that item's rectangle, and paint_in_window() queues it.
 */
#include "panels/hand_section.h"

#include <array>
#include <cmath>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <imgui.h>

#include "app/dialog_workers.h"
#include "board/paint_hand.h"
#include "panels/enum_combo.h"
#include "panels/gl_painter.h"
#include "panels/hand_tiles.h"
#include "panels/panel_lines.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"
#include "render/gallery_hands.h"
#include "render/thorvg/thorvg_slot.h"

namespace tav {
namespace {

constexpr int hand_tile_columns = 3;
constexpr float hand_tile_gap = 6.0f;
constexpr float hand_tile_height = 62.0f;
// ImGui puts a cell's padding on both sides of the gap between two columns and above and below
// each row: half the gaps between the widgets, 8 × 6.
const ImVec2 options_cell_padding{4.0f, 3.0f};
constexpr float hand_option_width = 150.0f;
constexpr float skin_swatch_side = 26.0f;
constexpr float tip_drag_width = 56.0f;
constexpr float tip_percent_per_point = 0.5f;
// The range is kept in fractions while the drags work in percent, hence the factor of 100.
constexpr float tip_least_percent = hand_tip_range.least * 100.0f;
constexpr float tip_most_percent = hand_tip_range.most * 100.0f;

constexpr float preview_height = 150.0f;
constexpr float preview_radius = 8.0f;
constexpr float preview_stroke_width = 3.0f;
constexpr float preview_dot_radius = 1.5f;
constexpr float preview_hand_scale = 0.33f;
// The stroke's points and the pen as distances from the preview's left edge (its right edge when
// left-handed) and its top.
constexpr std::array<Vec2, 3> preview_stroke{{{22.0f, 74.0f}, {48.0f, 46.0f}, {72.0f, 70.0f}}};
constexpr Vec2 preview_pen{96.0f, 58.0f};

constexpr std::string_view engine_note =
    "Gallery hands are vector art drawn by the ThorVG engine; it downloads once (about 2 MB).";
constexpr std::string_view picture_pen_note =
    "Picture hands keep their own pen; \"No hand\" hides the hand.";
constexpr std::string_view hand_file_note =
    "Use a PNG with a transparent background, an SVG, or a Lottie animation (.json) of a hand "
    "holding a pen.";

// These two looks are pictures with their own pen, so the section shows the picture note for them
// and leaves out the skin row.
bool picture_look(HandLook look) {
    return look == HandLook::Asset || look == HandLook::Photo;
}

// A gallery hand of vector art was chosen and nothing can draw it yet.
bool engine_missing_for(const Project& project) {
    if (project.hand_look != HandLook::Asset) return false;
    // An asset that isn't in the gallery gives null and no note; one that comes with PNG data
    // doesn't need the engine.
    const HandAsset* row = gallery_hand(project.hand_asset);
    return row != nullptr && row->png.empty() && !thorvg_loaded();
}

// "hands/pen.png" gives "pen.png", and a path without a slash comes back whole. The result points
// into `path` and lives no longer than its text.
std::string_view file_name_of(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The own picture's name and its pen tip; `open_dialog` set by "Change…".
void hand_photo_rows(Project& project, bool& open_dialog) {
    std::string& name = frame_string();
    // hand_photo must hold a picture here; drawing_hand_section() tests that before it calls.
    fmt::format_to(std::back_inserter(name), "🖐 {}", file_name_of(project.hand_photo->path));
    ImGui::PushFont(ui_font(TextStyle::small));
    ImGui::TextUnformatted(ui_text(name));
    ImGui::PopFont();
    pen_tip_row(project.hand_photo->tip, open_dialog);
}

}  // namespace

void drawing_hand_section(EditorApp& app, GuiCtx& ctx) {
    const double time = ctx.input_time;
    Project& project = app.project;

    const std::span<const HandChoice> tiles = hand_choices();
    const float room = ImGui::GetContentRegionAvail().x;
    // A room of 305 leaves 293 after the two gaps, and a third of that rounds down to 97. Rounding
    // down keeps the three tiles and their gaps within the room.
    const ImVec2 tile{std::floor((room - 2.0f * hand_tile_gap) / hand_tile_columns),
                      hand_tile_height};
    // The spacing has to equal the gap used in the tile width, or the rows would come out wider or
    // narrower than planned.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(hand_tile_gap, hand_tile_gap));
    const std::optional<std::size_t> picked = hand_choice(tiles, tile, app, ctx, hand_tile_columns);
    ImGui::PopStyleVar();
    // A pick is applied only when there is one; the result tells whether it calls for the file
    // dialog.
    bool open_dialog = picked && apply_hand_pick(app, ctx, tiles[*picked]);

    if (engine_missing_for(project)) wrapped_note(engine_note, TextStyle::small, accent);

    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, options_cell_padding);
    if (ImGui::BeginTable("hand_options", 2, ImGuiTableFlags_SizingFixedFit)) {
        hand_options(project.hand, project.sleeve, project.hand_size, project.hand_look);
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();

    // Read after the options table, so a choice made there counts in this frame.
    const bool has_hand = project.hand != Pen::None;
    if (picture_look(project.hand_look) && has_hand)
        wrapped_note(picture_pen_note, TextStyle::small, text_colour(TextTone::weak));
    // Leaving here also skips the repaint request at the end, so the section asks for no animation
    // frames without a hand.
    if (!has_hand) return;

    hand_flags_row(project.left_handed, project.hand_shadow);
    if (!picture_look(project.hand_look)) skin_row(project.skin);
    if (project.hand_look == HandLook::Photo && !project.hand_photo) {
        wrapped_note(hand_file_note, TextStyle::small, text_colour(TextTone::weak));
        if (ImGui::Button(ui_text("📁 Choose hand file…"))) open_dialog = true;
    } else if (project.hand_look == HandLook::Photo) {
        hand_photo_rows(project, open_dialog);
    }
    // The tiles and both buttons share one flag, so the dialog is started at most once per frame.
    if (open_dialog) start_hand_picture_dialog(app, ctx);

    // Must be the last item before the painter is made, since last_item_painter() and
    // last_item_rect() read its rectangle.
    ImGui::Dummy(ImVec2(ImGui::GetContentRegionAvail().x, preview_height));
    gfx::Painter painter = last_item_painter();
    paint_hand_preview(painter, app, ctx, last_item_rect(), time);
    paint_in_window(std::move(painter));
    // The preview moves with time, so it asks for another frame even when there is no input.
    repaint_after(ctx, 0.06);
}

std::optional<std::size_t> hand_choice(std::span<const HandChoice> tiles, ImVec2 tile,
                                       EditorApp& app, GuiCtx& ctx, int columns) {
    std::optional<std::size_t> clicked;
    ImGui::PushID("hand_tiles");
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const HandChoice& choice = tiles[i];
        // With 3 columns, tiles 0, 3 and 6 start new rows. A column count of zero or less puts
        // each tile on its own row.
        if (columns > 0 && i % static_cast<std::size_t>(columns) != 0) ImGui::SameLine();
        // The label is also the button's ID, so the labels within one grid have to differ.
        if (ImGui::InvisibleButton(ui_text(choice.label), tile)) clicked = i;
        if (ImGui::IsItemHovered()) {
            ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            std::string& hover = frame_string();
            fmt::format_to(std::back_inserter(hover), "{}\n{}", choice.label, choice.note);
            hover_text(hover);
        }
        gfx::Painter painter = last_item_painter();
        // The caller applies a click after this loop, so the selection mark moves on the next
        // frame.
        paint_hand_tile(painter, app, ctx, last_item_rect(), choice,
                        hand_tile_selected(app.project, i));
        paint_in_window(std::move(painter));
    }
    ImGui::PopID();
    return clicked;
}

// Only adds rows: the caller must have opened a two-column table, and closes it.
void hand_options(Pen& pen, Sleeve& sleeve, float& size, HandLook look) {
    grid_row("Hold");
    enum_combo("##hold", pen, hand_option_width);
    if (look != HandLook::Photo) {
        grid_row("Sleeve");
        enum_combo("##sleeve", sleeve, hand_option_width);
    }
    grid_row("Size");
    ImGui::SetNextItemWidth(hand_option_width);
    range_slider("##size", size, hand_size_range, "%.2f");
}

void hand_flags_row(bool& left_handed, bool& shadow) {
    ImGui::Checkbox(ui_text("Left-handed"), &left_handed);
    ImGui::SameLine();
    ImGui::Checkbox(ui_text("Shadow"), &shadow);
}

void skin_row(Rgb& skin) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text("Skin"));
    ImGui::PushID("skin");
    for (std::size_t i = 0; i < skin_swatches.size(); ++i) {
        const Rgb colour = skin_swatches[i];
        ImGui::SameLine();
        // The buttons share the label "swatch", so the index is what tells their IDs apart.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::InvisibleButton("swatch", ImVec2(skin_swatch_side, skin_swatch_side)))
            skin = colour;
        ImGui::PopID();
        // PopID leaves the last item alone, so the hover test and the painter still refer to the
        // button.
        if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        gfx::Painter painter = last_item_painter();
        // Compared after the click is stored, so the clicked swatch is marked at once; one painted
        // earlier in the loop loses its mark on the next frame.
        paint_skin_swatch(painter, last_item_rect(), colour, colour == skin);
        paint_in_window(std::move(painter));
    }
    ImGui::PopID();
}

// `change` is only ever set to true here, so a request made earlier in the frame survives.
void pen_tip_row(Vec2& tip, bool& change) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(ui_text("Pen tip"));
    ImGui::SameLine();
    ImGui::SetNextItemWidth(tip_drag_width);
    percent_drag("##tip_x", "x %.0f%%", tip.x, tip_percent_per_point, tip_least_percent,
                 tip_most_percent);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(tip_drag_width);
    percent_drag("##tip_y", "y %.0f%%", tip.y, tip_percent_per_point, tip_least_percent,
                 tip_most_percent);
    ImGui::SameLine();
    if (ImGui::Button(ui_text("Change…"))) change = true;
}

void paint_hand_preview(gfx::Painter& painter, const EditorApp& app, GuiCtx& ctx,
                        const gfx::Rect& rect, double time) {
    const Project& project = app.project;
    const Rgb board = project.background;
    painter.add_rect(rect, preview_radius, {board.r, board.g, board.b, 255});
    const Rgb ink_rgb = default_ink(board);
    const gfx::Color32 ink{ink_rgb.r, ink_rgb.g, ink_rgb.b, 255};
    // Mirrors x for a left-handed hand: in a preview from x = 0 to 300 the pen at 96 moves to 300
    // - 96 = 204, while y stays the same.
    const auto at = [&](Vec2 from_edge) {
        return Vec2{project.left_handed ? rect.max.x - from_edge.x : rect.min.x + from_edge.x,
                    rect.min.y + from_edge.y};
    };
    const Vec2 pen = at(preview_pen);
    // The stroke ends at the same point that is given to paint_hand(), and the hand is painted
    // last so that it lies over the ink.
    painter.add_polyline({at(preview_stroke[0]), at(preview_stroke[1]), at(preview_stroke[2]), pen},
                         false, {preview_stroke_width, ink});
    painter.add_circle(at(preview_stroke[0]), preview_dot_radius, ink);
    painter.add_circle(pen, preview_dot_radius, ink);
    paint_hand(app.textures, ctx.gui, painter, project, pen, preview_hand_scale,
               static_cast<float>(time));
}

}  // namespace tav
