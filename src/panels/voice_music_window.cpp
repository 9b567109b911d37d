/*
 * Draws the voice and music window for the current frame as one column: a privacy line, the
 * machine test and the model page. voice_music_window hands the body the requests kept in the
 * app's window state, and the body passes them down to the report panel and the page. Buttons do
 * no work here: they set flags in those requests, and nothing in this code clears them. Until a
 * machine report exists, a spinner line stands in its place, and the panel's buttons are missing
 * with it.
 */
#include "panels/voice_music_window.h"

#include <iterator>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <imgui.h>

#include "panels/buttons.h"
#include "panels/frame_area.h"
#include "panels/panel_lines.h"
#include "panels/spinner.h"
#include "panels/ui_fonts.h"
#include "panels/ui_text.h"
#include "panels/voice_music_page.h"

namespace tav {
namespace {

constexpr float gap_after_privacy = 4.0f;
constexpr float gap_before_models = 6.0f;
constexpr FrameLook report_look{.fill = IM_COL32(240, 242, 246, 255),
                                .outline = 0,
                                .outline_width = 0.0f,
                                .margin = 10.0f,
                                .rounding = 8.0f};

void machine_test_pending(GuiCtx& ctx) {
    spinner(ctx);
    ImGui::SameLine();
    ImGui::TextUnformatted(ui_text("Testing this computer…"));
}

void old_python_row(float unused_gb, VoiceMusicRequests& requests) {
    std::string& line = frame_string();
    fmt::format_to(std::back_inserter(line),
                   "The old Python voice setup ({:.1f} GB) isn't needed any more.", unused_gb);
    ImGui::PushFont(ui_font(TextStyle::small));
    // Lowers the text to a button's text line, because the button may follow in the same row.
    ImGui::AlignTextToFramePadding();
    wrapped_in_frame(line, text_colour(TextTone::normal));
    // The small font ends before the button, so button_size measures the label in the font the
    // button is drawn with.
    ImGui::PopFont();
    const char* remove = ui_text("Remove it");
    wrap_next(button_size(remove).x, false);
    if (ImGui::Button(remove)) requests.remove_old_python = true;
    hover_text("Frees the disk space. Your voice-overs and projects aren't touched.");
}

void machine_test_buttons(VoiceMusicRequests& requests) {
    if (ImGui::Button(ui_text("Test again"))) requests.test_again = true;
    const char* repair = ui_text("🔧 Repair AI setup");
    wrap_next(button_size(repair).x, false);
    if (ImGui::Button(repair)) requests.repair_ai = true;
    hover_text(
        "Rebuilds the private Python environment and reinstalls your models. Use this if a model "
        "reports a missing module.");
}

}  // namespace

void machine_report_panel(const DeviceReport& report, VoiceMusicRequests& requests) {
    const ImU32 normal = text_colour(TextTone::normal);
    wrapped_in_frame("This computer", text_colour(TextTone::strong));
    std::string& line = frame_string();
    // The system's name stands in when the processor's is empty. Sizes are rounded to whole
    // gigabytes, so 8 cores and 15.6 GB read as "8 cores · 16 GB memory".
    fmt::format_to(std::back_inserter(line), "{} · {} cores · {:.0f} GB memory",
                   report.cpu.empty() ? report.os : report.cpu, report.cores, report.ram_gb);
    if (report.free_disk_gb)
        fmt::format_to(std::back_inserter(line), " · {:.0f} GB free disk", *report.free_disk_gb);
    wrapped_in_frame(line, normal);

    // One string serves the three lines, so each is drawn before the string is cleared for the
    // next.
    line.clear();
    if (report.gpu) {
        fmt::format_to(std::back_inserter(line), "Graphics: {} ({:.0f} GB)", *report.gpu,
                       report.gpu_gb);
    } else {
        line = "Graphics: no separate graphics card found, so AI runs on the processor";
    }
    wrapped_in_frame(line, normal);

    line.clear();
    fmt::format_to(std::back_inserter(line), "Python: {} · Computer voice: {}",
                   report.python ? *report.python : "not installed",
                   report.system_voice ? *report.system_voice : "not found");
    wrapped_in_frame(line, normal);

    ImGui::PushFont(ui_font(TextStyle::small));
    wrapped_in_frame(
        "Kokoro and Kitten need no Python. Bigger models run in their own Python 3.12, set up "
        "automatically.",
        text_colour(TextTone::weak));
    ImGui::PopFont();
    // The row depends on the value being present, not on its size: 0.04 would still show, as 0.0
    // GB.
    if (report.unused_python_gb) old_python_row(*report.unused_python_gb, requests);
    machine_test_buttons(requests);
}

void voice_music_window_body(EditorApp& app, GuiCtx& ctx, VoiceMusicRequests& requests) {
    ImGui::PushFont(ui_font(TextStyle::body));
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::normal));
    wrapped_in_frame("Voice-overs and music are made here on your computer. Nothing is uploaded.",
                     text_colour(TextTone::normal));
    vertical_gap(gap_after_privacy);
    if (app.voice_music_window.machine_report) {
        const FrameArea area = begin_frame_area(report_look);
        machine_report_panel(*app.voice_music_window.machine_report, requests);
        end_frame_area(area);
    } else {
        machine_test_pending(ctx);
    }
    vertical_gap(gap_before_models);
    // The rest of the window, however short the page.
    if (ImGui::BeginChild("models", ImVec2(0.0f, 0.0f)))
        voice_music_page(app, ctx, requests.install);
    // ImGui wants EndChild after every BeginChild, even one that returned false, so it stands
    // outside the condition.
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

void voice_music_window(EditorApp& app, GuiCtx& ctx) {
    voice_music_window_body(app, ctx, app.voice_music_window.requests);
}

}  // namespace tav
