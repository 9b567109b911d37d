#include "panels/status_strip.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <imgui.h>

#include "app/playback.h"
#include "app/status_message.h"
#include "app/window_title.h"
#include "model/video_length.h"
#include "panels/buttons.h"
#include "panels/row_place.h"
#include "panels/spinner.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

constexpr float progress_bar_width = 90.0f;
constexpr double status_repaint_secs = 0.5;

// A one-line label at the row's next place.
void label(RowPlace& row, std::string_view text, ImU32 colour) {
    const char* shown = ui_text(text);
    place_next(row, ImGui::CalcTextSize(shown));
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(shown);
    ImGui::PopStyleColor();
}

void placed_spinner(RowPlace& row, GuiCtx& ctx) {
    place_next(row, ImVec2(spinner_size(), spinner_size()));
    spinner(ctx);
}

// The video's length as the strip shows it.
std::string_view length_text(const Project& project) {
    std::string& text = frame_string();
    text.assign("⏱ ");
    text.append(time_text(playback_total(project)));
    return text;
}

// The video's length in the monospace style.
void length_label(RowPlace& row, const Project& project) {
    ImGui::PushFont(ui_font(TextStyle::monospace));
    label(row, length_text(project), ImGui::GetColorU32(ImGuiCol_Text));
    ImGui::PopFont();
}

// What the running export is doing, in words.
std::string_view export_message(const ExportRun& run) {
    const std::string_view word = run.kind == OutputKind::Frames ? "pictures" : "video";
    std::string& message = frame_string();
    if (run.progress->finished) {
        fmt::format_to(std::back_inserter(message), "Finishing your {}…", word);
    } else {
        fmt::format_to(std::back_inserter(message), "Saving {}", word);
    }
    return message;
}

// The small stop button's size: it draws itself without padding above and below.
ImVec2 stop_button_size(const char* label) {
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 0.0f));
    const ImVec2 size = button_size(label);
    ImGui::PopStyleVar();
    return size;
}

float text_width(std::string_view text) {
    return ImGui::CalcTextSize(ui_text(text)).x;
}

// The width of the length, the file name and the background work, side by side.
float parts_width(const EditorApp& app) {
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    ImGui::PushFont(ui_font(TextStyle::monospace));
    float width = text_width(length_text(app.project));
    ImGui::PopFont();
    width += spacing + text_width(window_title(app));
    if (app.export_run) {
        const float progress =
            app.export_run->progress->finished ? spinner_size() : progress_bar_width;
        width += spacing + stop_button_size(ui_text("✕")).x + spacing + progress + spacing +
                 text_width(export_message(*app.export_run));
    } else if (!app.tasks.empty()) {
        width += spacing + text_width(app.tasks.front().label) + spacing + spinner_size();
    }
    return width;
}

// The running export: its stop button, its progress and what it is doing. The stop button's click
// is acted on after the rest is drawn.
void export_part(RowPlace& row, GuiCtx& ctx, const ExportRun& run) {
    ExportProgress& progress = *run.progress;
    const char* stop_label = ui_text("✕");
    place_next(row, stop_button_size(stop_label));
    const bool stop = ImGui::SmallButton(stop_label);
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Stop saving");

    if (progress.finished) {
        placed_spinner(row, ctx);
    } else {
        place_next(row, ImVec2(progress_bar_width, ImGui::GetFrameHeight()));
        // On the white bar the default track would not show: the buttons' grey, filled in the
        // accent of background work.
        ImGui::PushStyleColor(ImGuiCol_FrameBg, ImGui::GetColorU32(ImGuiCol_Button));
        ImGui::PushStyleColor(ImGuiCol_PlotHistogram, accent);
        ImGui::ProgressBar(export_fraction(progress), ImVec2(progress_bar_width, 0.0f), "");
        ImGui::PopStyleColor(2);
    }
    label(row, export_message(run), accent);
    if (stop) progress.cancel = true;
}

}  // namespace

float export_fraction(const ExportProgress& progress) {
    const auto output = static_cast<float>(progress.output.load());
    const auto frame = static_cast<float>(progress.frame.load());
    const auto total = static_cast<float>(std::max(progress.total.load(), 1u));
    const auto outputs = static_cast<float>(std::max(progress.outputs.load(), 1u));
    return std::min((output + frame / total) / outputs, 1.0f);
}

StripLayout strip_layout(const EditorApp& app, double now, float row_room, float width) {
    StripLayout layout;
    const float parts = parts_width(app);
    const std::optional<std::string_view> message = shown_status(app, now);
    if (!message) {
        layout.parts_below = parts > row_room;
        if (layout.parts_below) layout.below_height = ImGui::GetFrameHeight();
        return layout;
    }
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const char* shown = ui_text(*message);
    const float message_width = ImGui::CalcTextSize(shown).x;
    if (parts + spacing + message_width <= row_room) return layout;
    layout.parts_below = parts > row_room;
    layout.message_below = true;
    // Beside the parts when they are below too, else across the whole line.
    const float beside = layout.parts_below ? std::max(width - parts - spacing, 1.0f) : width;
    if (message_width > beside) layout.message_wrap = beside;
    const float message_height =
        ImGui::CalcTextSize(shown, nullptr, false, layout.message_wrap > 0 ? beside : -1.0f).y;
    layout.below_height = std::max(ImGui::GetFrameHeight(), message_height);
    return layout;
}

void status_strip(EditorApp& app, GuiCtx& ctx, const StripRoom& room) {
    const StripLayout layout =
        strip_layout(app, ctx.input_time, room.right - room.row_left, room.right - room.left);
    RowPlace row{.x = room.right, .middle = room.row_middle, .right_to_left = true};
    RowPlace below{.x = room.right,
                   .middle = room.below_top + layout.below_height / 2.0f,
                   .right_to_left = true};
    RowPlace& parts = layout.parts_below ? below : row;
    length_label(parts, app.project);
    label(parts, window_title(app), text_colour(TextTone::strong));
    if (app.export_run) {
        export_part(parts, ctx, *app.export_run);
    } else if (!app.tasks.empty()) {
        label(parts, app.tasks.front().label, accent);
        placed_spinner(parts, ctx);
    }
    const std::optional<std::string_view> message = shown_status(app, ctx.input_time);
    if (!message) return;
    if (layout.message_wrap > 0.0f) {
        // Wrapped from the line's left edge, centred on the line's height.
        const char* shown = ui_text(*message);
        const float height = ImGui::CalcTextSize(shown, nullptr, false, layout.message_wrap).y;
        ImGui::SetCursorScreenPos(ImVec2(room.left, std::floor(below.middle - height / 2.0f)));
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + layout.message_wrap);
        ImGui::PushStyleColor(ImGuiCol_Text, success_green);
        ImGui::TextUnformatted(shown);
        ImGui::PopStyleColor();
        ImGui::PopTextWrapPos();
    } else {
        label(layout.message_below ? below : row, *message, success_green);
    }
    // Gone on time even when nothing else happens.
    repaint_after(ctx, status_repaint_secs);
}

}  // namespace tav
