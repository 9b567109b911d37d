/*
 * Draws the export options from top to bottom and writes the user's picks straight into the app's
 * ExportWindow state. Shapes come first, then the output kind, then the quality, and the notes
 * between them are worked out from the values just edited, so they follow a click within the same
 * frame. Nothing is exported here: the button at the end only raises a flag for the caller. The
 * rules for ticking shapes and wording their note are separate functions that need no GUI.
 */
#include "panels/export_window.h"

#include <algorithm>
#include <array>
#include <string_view>

#include <fmt/format.h>
#include <imgui.h>

#include "app/export_run.h"
#include "export/export_settings.h"
#include "model/timing.h"
#include "model/video_length.h"
#include "panels/buttons.h"
#include "panels/panel_lines.h"
#include "panels/shape_tile.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

constexpr float gap_before_kind = 6.0f;
constexpr float gap_before_saving_note = 4.0f;
constexpr float gap_before_button = 6.0f;
constexpr ImU32 shorts_warning_colour = IM_COL32(180, 110, 20, 255);

struct KindChoice {
    OutputKind kind;
    const char* label;
};

constexpr std::array<KindChoice, 3> kind_choices{{
    {OutputKind::Mp4, "MP4 video"},
    {OutputKind::Gif, "Animated GIF"},
    {OutputKind::Frames, "Frame pictures (PNG folder)"},
}};

// Lays the tiles side by side in table order and passes a click on to click_export_shape.
void export_shape_row(EditorApp& app, GuiCtx& ctx) {
    for (std::size_t k = 0; k < shape_tile_texts.size(); ++k) {
        const Shape shape = shape_tile_texts[k].shape;
        if (k > 0) ImGui::SameLine();
        // Fetched again for each tile, and as a copy: the click edits the copy, which then
        // replaces the stored list.
        std::vector<Shape> ticked = export_shapes(app);
        if (shape_tile(ctx, shape, std::ranges::find(ticked, shape) != ticked.end()).clicked) {
            click_export_shape(ticked, shape);
            app.export_window.shapes = std::move(ticked);
        }
    }
}

// ImGui's radio buttons work on an int, so the enum is cast to one, offered to each button in turn
// and cast back.
void kind_choice(OutputKind& kind) {
    // The light look's white circles would vanish on the white window: grey as buttons are, with
    // the orange dot of a choice.
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGui::PushStyleColor(ImGuiCol_FrameBg, style.Colors[ImGuiCol_Button]);
    ImGui::PushStyleColor(ImGuiCol_FrameBgHovered, style.Colors[ImGuiCol_ButtonHovered]);
    ImGui::PushStyleColor(ImGuiCol_FrameBgActive, style.Colors[ImGuiCol_ButtonHovered]);
    ImGui::PushStyleColor(ImGuiCol_CheckMark, accent);
    int chosen = static_cast<int>(kind);
    for (const KindChoice& choice : kind_choices)
        ImGui::RadioButton(choice.label, &chosen, static_cast<int>(choice.kind));
    kind = static_cast<OutputKind>(chosen);
    // Must match the four colours pushed above, or the style stack is left unbalanced for whatever
    // is drawn next.
    ImGui::PopStyleColor(4);
}

void quality_choice(uint32_t& quality) {
    ImGui::TextUnformatted("Quality");
    for (const QualityChoice& choice : video_quality_choices) {
        ImGui::SameLine();
        // Taken before the click can change `quality`, so the push and the pop of the text colour
        // agree even in the frame of the click.
        const bool selected = quality == choice.short_side;
        if (selected) ImGui::PushStyleColor(ImGuiCol_Text, on_accent);
        // Sized to its own text, as a Selectable would otherwise fill the rest of the line and
        // leave no room for the next choice.
        if (ImGui::Selectable(choice.label, selected, 0, ImGui::CalcTextSize(choice.label)))
            quality = choice.short_side;
        if (selected) ImGui::PopStyleColor();
    }
}

// True when the project has music or at least one element whose narration has audio; a narration
// without audio does not count.
bool has_soundtrack_to_mix(const Project& project) {
    return project.music || std::ranges::any_of(project.elements, [](const Element& element) {
               return element.narration && element.narration->audio;
           });
}

}  // namespace

void export_window_body(EditorApp& app, GuiCtx& ctx, bool& choose) {
    ImGui::PushFont(ui_font(TextStyle::body));
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::normal));
    const ImU32 weak = text_colour(TextTone::weak);
    ImGui::TextUnformatted("Shape");
    export_shape_row(app, ctx);
    // Read after the tiles, so the notes and the length warning below already reflect a click made
    // in this frame.
    const std::vector<Shape> shapes = export_shapes(app);
    wrapped_note(export_shapes_note(shapes), TextStyle::small, weak);
    // One ticked shape that differs from the project's own is enough to show the note.
    if (std::ranges::any_of(shapes, [&](Shape shape) { return shape != app.project.shape; })) {
        wrapped_note(
            "Every shot is refitted to the new shape, with words kept clear of the app's buttons "
            "and captions.",
            TextStyle::small, weak);
    }

    vertical_gap(gap_before_kind);
    ImGui::TextUnformatted("Save as");
    ExportWindow& window = app.export_window;
    kind_choice(window.kind);
    if (window.kind == OutputKind::Mp4 && !app.ffmpeg_found)
        wrapped_note("The first MP4 fetches ffmpeg (about 100 MB) by itself.", TextStyle::small,
                     weak);
    // A GIF gets no quality row; the stored quality is left as it was and shows again when another
    // kind is picked.
    if (window.kind != OutputKind::Gif) quality_choice(window.quality);
    if (window.kind == OutputKind::Mp4 && has_soundtrack_to_mix(app.project))
        wrapped_note("Your voice-overs and music go into the video too.", TextStyle::body, weak);

    const float length = compute_total_secs(app.project);
    char length_line[48];
    // Formats into the stack buffer without allocating. At most 47 characters are written and a
    // longer text is cut; `out` marks the end, so the view below needs no terminating zero.
    const auto end =
        fmt::format_to_n(length_line, sizeof length_line - 1, "Length: {}", time_text(length)).out;
    wrapped_note(std::string_view(length_line, end), TextStyle::body, weak);
    if (const auto warning = long_video_warning(length, shapes))
        wrapped_note(*warning, TextStyle::small, shorts_warning_colour);

    vertical_gap(gap_before_saving_note);
    wrapped_note("It saves in the background, so you can keep working.", TextStyle::small, weak);
    vertical_gap(gap_before_button);
    // Only ever set here, never cleared, so whoever acts on the flag has to reset it.
    if (primary_button(ui_text("Choose where to save…"))) choose = true;
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

// Compares the number of occurrences with the list's size, so duplicates cannot empty the list.
// With [A, B, A] a click on A counts 2 of 3 and leaves [B]; with [A, A] it counts 2 of 2 and
// changes nothing.
void click_export_shape(std::vector<Shape>& ticked, Shape shape) {
    const auto count = std::ranges::count(ticked, shape);
    if (count == 0) {
        ticked.push_back(shape);
    } else if (static_cast<std::size_t>(count) < ticked.size()) {
        std::erase(ticked, shape);
    }
}

std::string export_shapes_note(std::span<const Shape> shapes) {
    if (shapes.size() == 1) return fmt::format("For {}.", shape_texts(shapes.front()).uses);
    return fmt::format("{} videos, one per shape, each reframed to fit.", shapes.size());
}

void export_window(EditorApp& app, GuiCtx& ctx) {
    export_window_body(app, ctx, app.export_window.choose);
}

}  // namespace tav
