/*
 * Lays out the animation's settings as a column of collapsible sections that edit the project
 * directly. project_settings_page draws the head, gathers the summaries, then asks section_header
 * for one section after another and draws a body only where it returns true. Widgets write
 * straight into the project, except for the shape, which is picked first and applied through
 * change_shape once its row is drawn. The functions that open sections from outside write the
 * state those headers read, so both sides must agree on window, child, scope and title.
 */
#include "panels/settings_page.h"

#include <cstddef>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <imgui.h>

#include "app/editing_layout.h"
#include "app/settings_rules.h"
#include "model/enum_words.h"
#include "panels/colour_button.h"
#include "panels/gl_painter.h"
#include "panels/hand_section.h"
#include "panels/look_sections.h"
#include "panels/music_sections.h"
#include "panels/panel_lines.h"
#include "panels/right_panel_scopes.h"
#include "panels/section_header.h"
#include "panels/shape_tile.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

constexpr float board_swatch_side = 38.0f;
constexpr float board_swatch_inset = 2.0f;
constexpr float board_swatch_radius = 6.0f;
constexpr float chosen_board_swatch_outline = 3.0f;
constexpr float board_swatch_outline = 1.0f;

void settings_head(const EditorApp& app) {
    ImGui::PushFont(ui_font(TextStyle::heading));
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::strong));
    ImGui::TextUnformatted(ui_text("Animation settings"));
    ImGui::PopStyleColor();
    ImGui::PopFont();
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::weak));
    ImGui::TextUnformatted(ui_text("Select something on the board to change it."));
    ImGui::PopStyleColor();
    std::string& length = frame_string();
    settings_length_line(app.project, length);
    ImGui::TextUnformatted(ui_text(length));
    // The note wraps to the panel's width, unlike the lines above it.
    if (!app.ffmpeg_found)
        wrapped_note("ffmpeg isn't installed, so videos export as GIF or frame pictures.",
                     TextStyle::small, text_colour(TextTone::weak));
}

void shape_section(EditorApp& app, GuiCtx& ctx) {
    // The pick is held back until the tiles and the note are drawn, so both describe the same
    // shape for the whole frame.
    std::optional<Shape> pick;
    shape_choice(ctx, app.project.shape, pick);
    std::string& uses = frame_string();
    fmt::format_to(std::back_inserter(uses), "For {}", shape_texts(app.project.shape).uses);
    wrapped_note(uses, TextStyle::small, text_colour(TextTone::weak));
    // A click on the tile of the current shape changes nothing.
    if (pick && *pick != app.project.shape) change_shape(app, ctx, *pick);
}

void background_section(Project& project) {
    // The row overwrites the colour in place, so the old one is saved first: recolour_default_ink
    // takes the project with its new background together with the colour it had before.
    const Rgb before = project.background;
    colour_choice_row(project.background);
    recolour_default_ink(project, before);
}

// One preset's swatch; a click chooses its colour.
void board_swatch(const BoardPreset& preset, Rgb& background) {
    // The click is handled before `chosen` is worked out, so the new swatch has its thick outline
    // in the same frame.
    if (ImGui::InvisibleButton("##swatch", ImVec2(board_swatch_side, board_swatch_side)))
        background = preset.color;
    hover_text(preset.name);
    gfx::Painter painter = last_item_painter();
    const gfx::Rect square = painter.clip();
    // The inset turns the 38-point item into a 34-point square and leaves 2 points inside the
    // painter's clip for what an outline adds around it.
    const gfx::Rect inner{{square.min.x + board_swatch_inset, square.min.y + board_swatch_inset},
                          {square.max.x - board_swatch_inset, square.max.y - board_swatch_inset}};
    // Chosen means equal in colour, not last clicked: a colour mixed with the button marks no
    // swatch unless it equals a preset.
    const bool chosen = background == preset.color;
    painter.add_rect(inner, board_swatch_radius,
                     {preset.color.r, preset.color.g, preset.color.b, 255},
                     chosen ? gfx::Stroke{chosen_board_swatch_outline, painted_accent}
                            : gfx::Stroke{board_swatch_outline, painted_grey});
    paint_in_window(std::move(painter));
}

}  // namespace

void project_settings_page(EditorApp& app, GuiCtx& ctx) {
    Project& project = app.project;  // a shape change replaces its value, not the object
    // This font holds for the whole page and is popped at the end, so a return added in between
    // would leave ImGui's font stack unbalanced.
    ImGui::PushFont(ui_font(TextStyle::body));
    settings_head(app);

    // A summary shows the project as the frame found it: those that an earlier section's body
    // could change are taken now, the others just before their header.
    std::string& camera = frame_string();
    std::string& voice_sound = frame_string();
    std::string& music = frame_string();
    std::string& ending = frame_string();
    const std::string_view background = background_summary(project.background);
    camera_settings_summary(project, camera);
    voice_sound_summary(project, voice_sound);
    music_summary(project, music);
    ending_summary(project, ending);

    // A body must directly follow its header, since both are placed at the window's running
    // cursor.
    if (section_header(ctx, shape_section_title, shape_texts(project.shape).long_name))
        shape_section(app, ctx);
    if (section_header(ctx, background_section_title, background)) background_section(project);
    if (section_header(ctx, hand_section_title, hand_summary(project)))
        drawing_hand_section(app, ctx);
    if (section_header(ctx, look_section_title, look_summary(project.texture)))
        look_section(project);
    if (section_header(ctx, camera_settings_title, camera)) camera_settings_section(project);
    if (section_header(ctx, motion_section_title, motion_summary(project.motion)))
        motion_section(project);
    if (section_header(ctx, voice_sound_section_title, voice_sound)) voice_sound_section(project);
    if (section_header(ctx, music_section_title, music)) music_section(app, ctx);
    if (section_header(ctx, presentation_section_title,
                       presentation_summary(project.click_to_advance)))
        presentation_section(project);
    if (section_header(ctx, ending_section_title, ending)) ending_section(project);
    ImGui::PopFont();
}

void shape_choice(GuiCtx& ctx, Shape shape, std::optional<Shape>& pick) {
    for (std::size_t i = 0; i < shape_tile_texts.size(); ++i) {
        const Shape tile = shape_tile_texts[i].shape;
        if (i > 0) ImGui::SameLine();
        // `pick` is written only on a click, so the caller can tell an empty pick from a choice.
        // Comparing with `shape` marks the current tile.
        if (shape_tile(ctx, tile, tile == shape).clicked) pick = tile;
    }
}

void colour_choice_row(Rgb& background) {
    for (std::size_t i = 0; i < BOARD_PRESETS.size(); ++i) {
        wrap_next(board_swatch_side, i == 0);
        // The swatches share the label "##swatch", so the index keeps their IDs apart; without it
        // ImGui would take them for one button.
        ImGui::PushID(static_cast<int>(i));
        board_swatch(BOARD_PRESETS[i], background);
        ImGui::PopID();
    }
    // The colour button goes on in the same wrapping row, with a frame's height given as its
    // width.
    wrap_next(ImGui::GetFrameHeight(), false);
    // Outlined, so that a white board's button shows on the white panel.
    ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 1.0f);
    colour_button("##board_colour", background);
    ImGui::PopStyleVar();
}

bool open_settings_section(std::string_view title) {
    // The names lead to where the page is drawn: the inspector panel's window, its scroll child,
    // then the settings page's scope. The header's key is built from them, so a renamed scope must
    // change on both sides.
    return open_child_section(editing_panels[static_cast<std::size_t>(EditingPanel::inspector)].id,
                              right_panel_scroll, settings_page_scope, title, true);
}

void open_settings_sections() {
    // The results are dropped: while the right panel doesn't exist, nothing is stored and the call
    // has to be made again later. A new section needs its title added here too.
    for (const std::string_view title :
         {shape_section_title, background_section_title, hand_section_title, look_section_title,
          camera_settings_title, motion_section_title, voice_sound_section_title,
          music_section_title, presentation_section_title, ending_section_title})
        open_settings_section(title);
}

}  // namespace tav
