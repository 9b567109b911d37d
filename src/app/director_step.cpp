#include "app/director_step.h"

#include <algorithm>
#include <string_view>
#include <variant>

#include <fmt/core.h>

#include "app/edit_history.h"
#include "app/editor_app.h"
#include "app/kept_review.h"
#include "app/status_message.h"
#include "app/timeline_order.h"
#include "app/voice_music_jobs.h"
#include "base/text_lines.h"
#include "direction/auto_direct.h"
#include "model/text_wrap.h"
#include "model/timing.h"
#include "platform/unicode.h"
#include "render/element_size.h"

namespace tav {
namespace {

// The narrowest an opening line is wrapped to, in characters.
constexpr std::size_t least_opening_line_chars = 12;

// The new text of an opening line: `line` wrapped to the current text's longest line (at least
// least_opening_line_chars characters) when the current text has several lines, else unchanged.
std::string opening_line_text(std::string_view current, std::string_view line) {
    if (current.find('\n') == std::string_view::npos) return std::string(line);
    std::size_t width = least_opening_line_chars;
    for (const std::string_view each : text_lines(current))
        width = std::max(width, char_count(each));
    return wrap_text(line, width);
}

void apply_polish(EditorApp& app, GuiCtx& ctx, PolishChoice choice) {
    const std::size_t changes = apply_direction(app.project, choice == PolishChoice::bolder).size();
    // A polished board gets a music bed in the mood of its voice.
    if (!app.project.music) {
        MusicSectionState& music = app.settings_state.music;
        music.mood = narration_schedule(app.project.elements).empty() ? "Corporate" : "Calm";
        music.model = "composer";
        start_music_job(app, ctx);
    }
    set_status_message(app, ctx, fmt::format("Cinematic polish applied ({} changes)", changes));
}

void use_opening_line(EditorApp& app, GuiCtx& ctx, std::size_t index, std::string_view line) {
    // Edits made before are a step of their own, and so is the new line.
    commit_changes(app);
    std::vector<Element>& items = app.project.elements;
    if (index < items.size()) {
        if (auto* text = std::get_if<Text>(&items[index].kind))
            text->text = opening_line_text(text->text, line);
    }
    commit_changes(app);
    set_status_message(app, ctx, "New opening line in place. Undo brings the old one back.");
}

void show_item(EditorApp& app, GuiCtx& ctx, std::size_t index) {
    if (index >= app.project.elements.size()) return;
    app.selection = index;
    view_item(app, index, item_measure(ctx.gui.fonts));
}

}  // namespace

void director_window_step(EditorApp& app, GuiCtx& ctx, const WindowDraw& draw) {
    DirectorWindow& window = app.director_window;
    if (!window.open) return;
    kept_review(window.review, app.project);
    window.requests = {};
    bool open = true;
    if (draw) draw(app, ctx, open);
    run_director_requests(app, ctx, window.requests);
    window.open = open;
    if (!open) window.review.reset();
}

void run_director_requests(EditorApp& app, GuiCtx& ctx, const DirectorRequests& requests) {
    if (requests.polish) apply_polish(app, ctx, *requests.polish);
    if (requests.use_suggestion) {
        use_opening_line(app, ctx, requests.use_suggestion->first, requests.use_suggestion->second);
    }
    if (requests.show_item) show_item(app, ctx, *requests.show_item);
}

}  // namespace tav
