#pragma once

#include <cstdint>
#include <string_view>

#include <imgui.h>

#include "app/director_step.h"
#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "direction/production_review.h"

namespace tav {

// The "🎬 Director" window's content for this frame: the score, the two presets, the strengths
// and the issue cards of the window's review, filling its requests; nothing without a review.
void director_window(EditorApp& app, GuiCtx& ctx);

// The window's body: review_score, cinematic_buttons, a separator and review_issue_list in a
// scroll area that fills the rest of the window.
void director_window_body(const Review& review, DirectorRequests& requests);

// The score's colour: green from 85, amber from 65, red below.
ImU32 score_colour(uint32_t score);

// A severity dot's colour: "high" red, "medium" amber, any other grey.
ImU32 severity_colour(std::string_view severity);

// The score at text size 34 in its colour, and review_score_stats beside it, centred vertically.
void review_score(const Review& review);

// "Production score" and "{} s long · {} things to improve" (whole seconds, the issue count).
void review_score_stats(const Review& review);

// "✨ Make it cinematic" and "Bolder", each with its hover text, asking for their preset.
void cinematic_buttons(DirectorRequests& requests);

// "✔ {}" for each strength, then one framed card per issue, or "Nothing to fix. Export it!".
void review_issue_list(const Review& review, DirectorRequests& requests);

// One card's content: review_issue_header, the fix, and review_issue_actions when the issue names
// an item.
void review_issue_row(const Issue& issue, DirectorRequests& requests);

// The severity dot and the message.
void review_issue_header(const Issue& issue);

// "Use "{}"" when there is a suggestion, then "Show item {}" counted from 1. The issue must name an
// item.
void review_issue_actions(const Issue& issue, DirectorRequests& requests);

}  // namespace tav
