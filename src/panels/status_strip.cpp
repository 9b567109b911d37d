#include "panels/status_strip.h"

#include <algorithm>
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

// The text cut after a whole character with "…" so that it fits in `room`, or whole when it fits.
std::string_view fitted(std::string_view text, float room, std::string& cut) {
    if (ImGui::CalcTextSize(ui_text(text)).x <= room) return text;
    std::size_t end = text.size();
    while (end > 0) {
        do {
            --end;
        } while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80);
        cut.assign(text.substr(0, end));
        cut.append("…");
        if (ImGui::CalcTextSize(ui_text(cut)).x <= room) return cut;
    }
    return {};
}

void placed_spinner(RowPlace& row, GuiCtx& ctx) {
    place_next(row, ImVec2(spinner_size(), spinner_size()));
    spinner(ctx);
}

// The video's length in the monospace style.
void length_label(RowPlace& row, const Project& project) {
    thread_local std::string text;  // kept for its capacity
    text.assign("⏱ ");
    text.append(time_text(playback_total(project)));
    ImGui::PushFont(ui_font(TextStyle::monospace));
    label(row, text, ImGui::GetColorU32(ImGuiCol_Text));
    ImGui::PopFont();
}

// The running export: its stop button, its progress and what it is doing. The stop button's click
// is acted on after the rest is drawn.
void export_part(RowPlace& row, GuiCtx& ctx, const ExportRun& run) {
    ExportProgress& progress = *run.progress;
    const std::string_view word = run.kind == OutputKind::Frames ? "pictures" : "video";

    const char* stop_label = ui_text("✕");
    // Measured as the small button draws itself: without padding above and below.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 0.0f));
    place_next(row, button_size(stop_label));
    const bool stop = ImGui::SmallButton(stop_label);
    ImGui::PopStyleVar();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("Stop saving");

    thread_local std::string message;  // kept for its capacity
    message.clear();
    if (progress.finished) {
        placed_spinner(row, ctx);
        fmt::format_to(std::back_inserter(message), "Finishing your {}…", word);
    } else {
        place_next(row, ImVec2(progress_bar_width, ImGui::GetFrameHeight()));
        // On the white bar the default track would not show: the buttons' grey, filled in the
        // accent of background work.
        ImGui::PushStyleColor(ImGuiCol_FrameBg, ImGui::GetColorU32(ImGuiCol_Button));
        ImGui::PushStyleColor(ImGuiCol_PlotHistogram, accent);
        ImGui::ProgressBar(export_fraction(progress), ImVec2(progress_bar_width, 0.0f), "");
        ImGui::PopStyleColor(2);
        fmt::format_to(std::back_inserter(message), "Saving {}", word);
    }
    label(row, message, accent);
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

void status_strip(EditorApp& app, GuiCtx& ctx) {
    RowPlace row = row_in_window(true);
    length_label(row, app.project);
    label(row, window_title(app), text_colour(TextTone::strong));
    if (app.export_run) {
        export_part(row, ctx, *app.export_run);
    } else if (!app.tasks.empty()) {
        label(row, app.tasks.front().label, accent);
        placed_spinner(row, ctx);
    }
    if (const std::optional<std::string_view> message = shown_status(app, ctx.input_time)) {
        // A message too long for the room left is cut at its end, never over the buttons.
        thread_local std::string cut;  // kept for its capacity
        label(row, fitted(*message, room_left(row), cut), success_green);
        // Gone on time even when nothing else happens.
        repaint_after(ctx, status_repaint_secs);
    }
}

}  // namespace tav
