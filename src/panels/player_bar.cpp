/*
 * Draws the player's row of controls and turns clicks into changes of PlayState and the app's
 * preview shape. It plays nothing itself: a press sets `running`, `time` and `sound_request`, and
 * whoever owns the state acts on them. The buttons come before the time and the slider, so these
 * already show a press made in the same frame. The widgets share one middle line, and the bar
 * swaps ImGui's style for its own look while it draws.
 */
#include "panels/player_bar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "base/vec2_ops.h"
#include "model/board_width.h"
#include "model/video_length.h"
#include "panels/buttons.h"
#include "panels/gl_painter.h"
#include "panels/shape_tile.h"
#include "panels/shown_project.h"
#include "panels/spinner.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

const ImVec2 least_play_size{84.0f, 30.0f};
constexpr float slider_room = 250.0f;  // left in the row for the tiles and Close
constexpr float least_slider_width = 100.0f;
const ImVec2 player_tile_size{34.0f, 28.0f};
constexpr float player_tile_radius = 6.0f;
constexpr float outline_wide_side = 14.0f;  // a wide outline is this times its aspect ratio wide
constexpr float outline_tall_side = 16.0f;  // a tall outline is this high
constexpr float outline_widest = 1.6f;      // aspect ratio beyond which an outline is no wider
constexpr float outline_radius = 2.0f;
constexpr float outline_line = 1.6f;

const gfx::Color32 player_tile_shown = gfx::premultiplied(232, 112, 46, 255);
const gfx::Color32 player_tile_hovered = gfx::premultiplied(70, 70, 70, 255);
const gfx::Color32 player_tile_idle = gfx::premultiplied(52, 52, 52, 255);

// ImGui's dark colours with the player's fills and the orange selection, for the bar's widgets.
void apply_player_look(ImGuiStyle& style) {
    // This overwrites the whole colour table, so it has to come before the slots set below.
    ImGui::StyleColorsDark(&style);
    ImVec4* colours = style.Colors;
    const ImVec4 fill = ImGui::ColorConvertU32ToFloat4(IM_COL32(58, 58, 66, 255));
    const ImVec4 hovered = ImGui::ColorConvertU32ToFloat4(IM_COL32(80, 80, 90, 255));
    const ImVec4 selection = ImGui::ColorConvertU32ToFloat4(accent);
    for (const ImGuiCol slot : {ImGuiCol_Button, ImGuiCol_FrameBg})
        colours[slot] = fill;
    for (const ImGuiCol slot : {ImGuiCol_ButtonHovered, ImGuiCol_ButtonActive,
                                ImGuiCol_FrameBgHovered, ImGuiCol_FrameBgActive})
        colours[slot] = hovered;
    for (const ImGuiCol slot : {ImGuiCol_SliderGrab, ImGuiCol_SliderGrabActive, ImGuiCol_Header,
                                ImGuiCol_TextSelectedBg, ImGuiCol_CheckMark})
        colours[slot] = selection;
}

// Puts the next item of the row, `height` high, on the row's middle line (window coordinates).
void centre_next(float middle, float height) {
    // ImGui places items by their top edge: on a middle of 30, an item 28 high starts at 16.
    ImGui::SetCursorPosY(middle - height / 2.0f);
}

void play_pause_button(float middle, PlayState& state) {
    // ImGui takes the ID from "###" onwards, so the button stays the same item while its label
    // changes between Pause and Play.
    const char* label = ui_text(state.running ? "⏸ Pause###play" : "▶ Play###play");
    centre_next(middle, button_size(label, least_play_size).y);
    // The size passed here must be the one measured above, or the button sits off the middle line.
    if (primary_button(label, least_play_size)) press_play_pause(state);
}

void player_time_label(float middle, const PlayState& state) {
    // The font is pushed before the line height is read, so the label is centred by the height it
    // is drawn with.
    ImGui::PushFont(ui_font(TextStyle::monospace));
    // At most 63 characters are written, which leaves room for the closing null at the returned
    // end.
    char text[64];
    const auto end = fmt::format_to_n(text, sizeof text - 1, "{} / {}", time_text(state.time),
                                      time_text(state.total))
                         .out;
    *end = '\0';
    centre_next(middle, ImGui::GetTextLineHeight());
    ImGui::TextUnformatted(text);
    ImGui::PopFont();
}

// In the time's place while the clock waits for the sound.
void preparing_label(float middle, GuiCtx& ctx) {
    // Text on the buttons' row sits lower by their padding; the spinner keeps level with it.
    centre_next(middle + ImGui::GetCurrentWindow()->DC.CurrLineTextBaseOffset, spinner_size());
    spinner(ctx);
    ImGui::SameLine();
    centre_next(middle, ImGui::GetTextLineHeight());
    ImGui::TextUnformatted(ui_text("Preparing…"));
}

void position_slider(float middle, PlayState& state) {
    // fmax passes over a NaN, so a total that is negative or not a number becomes 0 and the
    // slider's range stays valid.
    const float total = std::fmax(state.total, 0.0f);
    // With 700 points left in the row the slider takes 450; with 300 it would get 50, so the least
    // width of 100 applies.
    ImGui::SetNextItemWidth(
        std::max(ImGui::GetContentRegionAvail().x - slider_room, least_slider_width));
    // The time is brought into range each frame, edited or not: 12 of 10 seconds becomes 10, and a
    // NaN becomes 0.
    state.time = std::fmin(std::fmax(state.time, 0.0f), total);
    centre_next(middle, ImGui::GetFrameHeight());
    ImGui::SliderFloat("##position", &state.time, 0.0f, total, "", ImGuiSliderFlags_AlwaysClamp);
    // While paused the slider only moves the time; while playing the sound follows on release.
    if (ImGui::IsItemDeactivatedAfterEdit() && state.running) state.sound_request = state.time;
}

bool player_tile(Shape shape, bool shown) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window->SkipItems) return false;
    // The shape's bytes are hashed on top of a common ID, which gives the tiles of different
    // shapes separate IDs.
    const ImGuiID id = ImHashData(&shape, sizeof shape, ImGui::GetID("player-tile"));
    const ImVec2 at = window->DC.CursorPos;
    const ImRect box(at, ImVec2(at.x + player_tile_size.x, at.y + player_tile_size.y));
    // ItemSize moves the layout on even when ItemAdd then finds the tile clipped, so the rest of
    // the row keeps its place.
    ImGui::ItemSize(box.GetSize());
    if (!ImGui::ItemAdd(box, id)) return false;
    bool hovered = false;
    bool held = false;
    const bool clicked = ImGui::ButtonBehavior(box, id, &hovered, &held);
    if (hovered) {
        const ShapeTileTexts& texts = shape_texts(shape);
        ImGui::SetTooltip("Watch it %s (%s)", texts.long_name, texts.uses);
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    const gfx::Rect rect{{box.Min.x, box.Min.y}, {box.Max.x, box.Max.y}};
    gfx::Painter painter(rect, ImGui::GetIO().DisplayFramebufferScale.x);
    paint_player_tile(painter, rect, shape, shown, hovered);
    paint_in_window(std::move(painter));
    return clicked;
}

}  // namespace

void press_play_pause(PlayState& state) {
    if (state.running) {
        state.running = false;
        // A request of -1 goes with pausing; the requests made on playing carry the time to play
        // from, which is 0 or more.
        state.sound_request = -1.0f;
        return;
    }
    // From the end, or from a time that is not a number, playing starts again.
    if (!(state.time < state.total)) state.time = 0.0f;
    state.running = true;
    // Set after the rewind above, so that the sound starts from the same time as the picture.
    state.sound_request = state.time;
}

void press_restart(PlayState& state) {
    // Restarting also sets a paused player running.
    state.time = 0.0f;
    state.running = true;
    state.sound_request = 0.0f;
}

Vec2 player_tile_frame_size(Shape shape) {
    const float aspect = board_width(shape) / board_height(shape);
    // The cap narrows wide outlines without changing their proportions: 16:9 is about 1.78, capped
    // to 1.6, so 22.4 wide and 12.6 high. A square gives 14 by 14, and 9:16 gives 9 by 16.
    if (aspect >= 1.0f) {
        const float width = std::min(aspect, outline_widest) * outline_wide_side;
        return {width, width / aspect};
    }
    return {outline_tall_side * aspect, outline_tall_side};
}

void paint_player_tile(gfx::Painter& painter, gfx::Rect rect, Shape shape, bool shown,
                       bool hovered) {
    // The shown shape's colour wins over the hover colour, so the selected tile looks the same
    // under the pointer.
    painter.add_rect(rect, player_tile_radius,
                     shown     ? player_tile_shown
                     : hovered ? player_tile_hovered
                               : player_tile_idle);
    const Vec2 middle = (rect.min + rect.max) / 2.0f;
    const Vec2 half = player_tile_frame_size(shape) / 2.0f;
    painter.add_rect({middle - half, middle + half}, outline_radius, gfx::transparent,
                     {outline_line, gfx::white});
}

void player_bar(EditorApp& app, GuiCtx& ctx, PlayState& state) {
    ImGuiStyle& style = ImGui::GetStyle();
    // The style is ImGui's global one, changed in place, so a full copy is kept and put back at
    // the end. A return added in between would leave the editor in the player's colours.
    const ImGuiStyle editor_look = style;
    apply_player_look(style);
    ImGui::PushFont(ui_font(TextStyle::body));
    // Taken before the first widget, while the cursor is still at the top of the free area; later
    // the cursor has moved and would give another middle.
    const float middle = ImGui::GetCursorPosY() + ImGui::GetContentRegionAvail().y / 2.0f;

    play_pause_button(middle, state);
    ImGui::SameLine();
    centre_next(middle, ImGui::GetFrameHeight());
    if (ImGui::Button(ui_text("⏮ Restart"))) press_restart(state);
    ImGui::SameLine();
    if (state.preparing) {
        preparing_label(middle, ctx);
    } else {
        player_time_label(middle, state);
    }
    ImGui::SameLine();
    // The slider sizes itself from the room left in the row, so what precedes it can vary in
    // width, while the tiles and Close must fit in slider_room.
    position_slider(middle, state);

    // Read once before the loop, so a click on one tile doesn't change which of the later tiles is
    // highlighted in this frame.
    const Shape shown = shown_project(app).shape;
    for (const ShapeTileTexts& texts : shape_tile_texts) {
        ImGui::SameLine();
        centre_next(middle, player_tile_size.y);
        if (player_tile(texts.shape, texts.shape == shown)) app.preview_shape = texts.shape;
    }

    ImGui::SameLine();
    centre_next(middle, ImGui::GetFrameHeight());
    // Closing is only asked for here, so the rest of the bar still runs and restores the font and
    // style.
    if (ImGui::Button(ui_text("✖ Close (Esc)"))) state.close_asked = true;

    ImGui::PopFont();
    style = editor_look;
}

}  // namespace tav
