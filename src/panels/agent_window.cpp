/*
 * Draws the window that explains how to connect an AI agent and offers the switch for the
 * background service. The texts to copy and the service's state come from an AgentFrame, and
 * presses go back into it as requests: a copy button fills `copy`, the switch fills `service`.
 * Neither the clipboard nor the service is touched here. The body takes the path and the frame as
 * arguments, so it can be drawn without an EditorApp.
 */
#include "panels/agent_window.h"

#include <algorithm>
#include <cfloat>
#include <iterator>
#include <string>
#include <string_view>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "panels/panel_lines.h"
#include "panels/spinner.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

constexpr float section_gap = 6.0f;
constexpr float gap_before_always_on = 10.0f;

// A text in the body's font and `tone`, wrapped at the window's width.
void body_text(std::string_view text, TextTone tone) {
    wrapped_note(text, TextStyle::body, text_colour(tone));
}

// `text` in a monospace box as wide as the window and as high as its lines: selectable, not
// editable.
void read_only_box(const char* id, std::string& text) {
    // One row more than there are newlines, so an empty text still gets a row and a newline at the
    // end adds an empty one.
    const int rows = static_cast<int>(std::ranges::count(text, '\n')) + 1;
    ImGui::PushFont(ui_font(TextStyle::monospace));
    push_window_field_fill();
    if (rows > 1) {
        ui_input_multiline(id, text, text_box_size(rows), ImGuiInputTextFlags_ReadOnly);
    } else {
        // A negative width makes the field reach the window's right edge; the box of several rows
        // gets its size from text_box_size instead.
        ImGui::SetNextItemWidth(-FLT_MIN);
        ui_input_text(id, text, ImGuiInputTextFlags_ReadOnly);
    }
    // Takes off a single colour, so push_window_field_fill has to push exactly one.
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

// A copy button: a press asks for `text` on the clipboard.
void copy_button(std::string_view label, const std::string& text, AgentFrame& frame) {
    // Assigned only on a press: in a frame without one, `copy` keeps what it held.
    if (ImGui::Button(ui_text(label))) frame.copy = text;
}

}  // namespace

// `busy` is tested first, so while a switch job runs neither button is drawn and no second request
// can be made. `action` is written only on a press and otherwise stays as the caller passed it.
void agent_service_switch(GuiCtx& ctx, bool busy, bool running,
                          std::optional<ServiceSwitch>& action) {
    if (busy) {
        spinner(ctx);
        return;
    }
    if (running) {
        // Lowers the text by the frame padding so that it lines up with the label of the button on
        // the same row.
        ImGui::AlignTextToFramePadding();
        ImGui::PushStyleColor(ImGuiCol_Text, success_green);
        ImGui::TextUnformatted(ui_text("● Running"));
        ImGui::PopStyleColor();
        ImGui::SameLine();
        if (ImGui::Button(ui_text("Turn off"))) action = ServiceSwitch::stop;
        return;
    }
    if (ImGui::Button(ui_text("Keep running for agents"))) action = ServiceSwitch::start;
}

void agent_window_body(GuiCtx& ctx, const std::optional<std::filesystem::path>& path,
                       AgentFrame& frame) {
    ImGui::PushFont(ui_font(TextStyle::body));
    // Colours the boxes and buttons, since body_text passes a colour of its own each time. This
    // colour and the font stay pushed until the end of the body, so an early return would leave
    // ImGui's stacks unbalanced.
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::normal));
    body_text(
        "Tavrolin is an MCP server. Any local agent that speaks MCP (Claude Code, Claude Desktop, "
        "Cursor, and others) can build animations and presentations with it: add text, drawings, "
        "slides and HTML cards, pick animations and fonts, make voice-overs and music, look at "
        "frames and export the video.",
        TextTone::normal);
    vertical_gap(section_gap);
    body_text("Add this to your agent's MCP settings:", TextTone::strong);
    // The "##" keeps the label hidden while it still gives the box its own ID. Box and button get
    // the same string, so what is copied is what is shown.
    read_only_box("##settings", frame.texts.snippet);
    copy_button("📋 Copy settings", frame.texts.snippet, frame);
    vertical_gap(section_gap);
    body_text("Or, for Claude Code, run:", TextTone::strong);
    read_only_box("##command", frame.texts.local_command);
    copy_button("📋 Copy command", frame.texts.local_command, frame);

    vertical_gap(gap_before_always_on);
    ImGui::Separator();
    body_text("Always on", TextTone::strong);
    body_text(
        "Keep Tavrolin running in the background so agents can use it even when this window is "
        "closed. It starts when you log in, serves any number of agents at once, keeps the card "
        "engine warm, and lets long videos finish on their own.",
        TextTone::normal);
    agent_service_switch(ctx, frame.busy, frame.running, frame.service);
    // Tests `running` alone, so the command stays in view below the spinner while a switch job is
    // busy and the service still counts as running.
    if (frame.running) {
        read_only_box("##always-on", frame.texts.http_command);
        copy_button("📋 Copy the always-on command", frame.texts.http_command, frame);
    }
    body_text(
        "From a terminal: tavrolin tools, tavrolin card chart talk.tavrodoc data=@numbers.txt, "
        "tavrolin jobs.",
        TextTone::weak);
    vertical_gap(section_gap);
    if (path) {
        std::string& tip = frame_string();
        // Formats the path's native string, which has to be made of char, as it is on POSIX
        // systems.
        fmt::format_to(std::back_inserter(tip),
                       "Tip: ask the agent to open {}. This window follows its changes live.",
                       path->native());
        body_text(tip, TextTone::normal);
    } else {
        body_text(
            "Tip: save your animation first, then ask the agent to open that file; this window "
            "follows its changes live.",
            TextTone::normal);
    }
    // The UI fonts have no italic face: the example shows in weak text.
    body_text(
        "Try asking: \"Make a 5-slide presentation about our product with handwritten fonts, "
        "voice-over and upbeat music, then export it to MP4.\"",
        TextTone::weak);
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

// The frame belongs to the app, so a request set by the body is still there after this call
// returns.
void agent_window(EditorApp& app, GuiCtx& ctx) {
    agent_window_body(ctx, app.path, app.agent_window.frame);
}

}  // namespace tav
