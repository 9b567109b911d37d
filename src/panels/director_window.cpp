/*
 * Shows a production review as a score, two preset buttons and a scrolling list of strengths and
 * issues. The drawing code reads the review without changing it and records clicks in a
 * DirectorRequests, so the project isn't touched while the window is being drawn. The requests are
 * kept beside the review in the app's window state, and a frame without a click leaves them as
 * they were.
 */
#include "panels/director_window.h"

#include <algorithm>
#include <iterator>
#include <string>

#include <fmt/format.h>

#include "panels/buttons.h"
#include "panels/frame_area.h"
#include "panels/panel_lines.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

constexpr uint32_t green_score_from = 85;
constexpr uint32_t amber_score_from = 65;
constexpr ImU32 score_green = IM_COL32(40, 140, 80, 255);
constexpr ImU32 review_amber = IM_COL32(200, 130, 20, 255);
constexpr ImU32 severity_grey = IM_COL32(110, 110, 110, 255);

constexpr float director_gap_after_strengths = 6.0f;
constexpr float director_gap_after_card = 3.0f;
// A fill of 0 is fully transparent, so only the outline sets a card apart from the window behind
// it.
constexpr FrameLook issue_card_look{.fill = 0,
                                    .outline = IM_COL32(220, 220, 220, 255),
                                    .outline_width = 1.0f,
                                    .margin = 6.0f,
                                    .rounding = 6.0f};
constexpr float severity_dot_width = 10.0f;
constexpr float severity_dot_height = 14.0f;
constexpr float severity_dot_radius = 4.5f;

}  // namespace

// The higher threshold is tested first, and both are inclusive: 85 is green, 84 and 65 are amber,
// 64 is red.
ImU32 score_colour(uint32_t score) {
    if (score >= green_score_from) return score_green;
    if (score >= amber_score_from) return review_amber;
    return error_red;
}

// The match is exact and case-sensitive, so "High" would get the grey of an unknown severity.
ImU32 severity_colour(std::string_view severity) {
    if (severity == "high") return error_red;
    if (severity == "medium") return review_amber;
    return severity_grey;
}

// The group makes both lines one item and starts the second under the first; without it the second
// line would fall back to the window's left edge, under the score.
void review_score_stats(const Review& review) {
    std::string& stats = frame_string();
    fmt::format_to(std::back_inserter(stats), "{:.0f} s long · {} things to improve",
                   review.length_secs, review.issues.size());
    ImGui::BeginGroup();
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::strong));
    ImGui::TextUnformatted(ui_text("Production score"));
    ImGui::PopStyleColor();
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::weak));
    ImGui::TextUnformatted(ui_text(stats));
    ImGui::PopStyleColor();
    ImGui::EndGroup();
}

// Centres two blocks of different height on one row by placing each from the same `top`. With a
// score 34 high and stats 30 high, the row is 34, the score starts at `top` and the stats 2 points
// lower.
void review_score(const Review& review) {
    char score[16];
    *fmt::format_to_n(score, sizeof score - 1, "{}", review.score).out = '\0';
    ImFont* big = ui_font(TextStyle::score);
    const float score_height = big->FontSize;
    // Has to match what review_score_stats draws: two lines of text with one item spacing between
    // them.
    const float stats_height = 2.0f * ImGui::GetTextLineHeight() + ImGui::GetStyle().ItemSpacing.y;
    const float row = std::max(score_height, stats_height);
    const float top = ImGui::GetCursorPosY();
    ImGui::SetCursorPosY(top + (row - score_height) / 2.0f);
    ImGui::PushFont(big);
    ImGui::PushStyleColor(ImGuiCol_Text, score_colour(review.score));
    ImGui::TextUnformatted(score);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    ImGui::SameLine();
    // Set again from `top`, as SameLine returns to the height of the score's line, which may have
    // been moved down.
    ImGui::SetCursorPosY(top + (row - stats_height) / 2.0f);
    review_score_stats(review);
}

// Both buttons write the same field, so a request holds one preset at a time.
void cinematic_buttons(DirectorRequests& requests) {
    if (primary_button(ui_text("✨ Make it cinematic"))) requests.polish = PolishChoice::cinematic;
    hover_text(
        "Swoop camera, push-ins, realistic hand, texture, flowing voice with captions, "
        "reading-paced timing, varied entrances and a wide ending");
    ImGui::SameLine();
    if (ImGui::Button(ui_text("Bolder"))) requests.polish = PolishChoice::bolder;
    hover_text("Same, plus pops and floating emphasis");
}

void review_issue_header(const Issue& issue) {
    // Drawing into the window's draw list takes no room in the layout, so an empty item reserves
    // the dot's place and gives its screen position. The centre is 5 points right of and 7 below
    // its corner.
    ImGui::Dummy(ImVec2(severity_dot_width, severity_dot_height));
    const ImVec2 min = ImGui::GetItemRectMin();
    ImGui::GetWindowDrawList()->AddCircleFilled(
        ImVec2(min.x + severity_dot_width / 2.0f, min.y + severity_dot_height / 2.0f),
        severity_dot_radius, severity_colour(issue.severity));
    ImGui::SameLine();
    wrapped_in_frame(issue.message, text_colour(TextTone::strong));
}

// Reads `issue.item` without a check; review_issue_row calls it only when the item is set.
void review_issue_actions(const Issue& issue, DirectorRequests& requests) {
    std::string& label = frame_string();
    bool first = true;
    if (issue.suggestion) {
        fmt::format_to(std::back_inserter(label), "Use \"{}\"", *issue.suggestion);
        if (primary_button(ui_text(label)))
            requests.use_suggestion = {*issue.item, *issue.suggestion};
        first = false;
    }
    // The formatter appends, so the suggestion's text has to be cleared first.
    label.clear();
    // Items are counted from 0 inside and from 1 on screen: item 0 reads "Show item 1", while the
    // request below still carries 0.
    fmt::format_to(std::back_inserter(label), "Show item {}", *issue.item + 1);
    const char* show = ui_text(label);
    // `first` is still true when there was no suggestion, which tells wrap_next that no button
    // precedes this one in the row.
    wrap_next(button_size(show).x, first);
    if (ImGui::Button(show)) requests.show_item = *issue.item;
}

void review_issue_row(const Issue& issue, DirectorRequests& requests) {
    review_issue_header(issue);
    wrapped_in_frame(issue.fix, text_colour(TextTone::weak));
    if (issue.item) review_issue_actions(issue, requests);
}

void review_issue_list(const Review& review, DirectorRequests& requests) {
    std::string& line = frame_string();
    for (const std::string& strength : review.strengths) {
        // One string serves every strength, so it is emptied before each.
        line.clear();
        fmt::format_to(std::back_inserter(line), "✔ {}", strength);
        wrapped_in_frame(line, success_green);
    }
    if (!review.strengths.empty()) vertical_gap(director_gap_after_strengths);
    for (std::size_t k = 0; k < review.issues.size(); ++k) {
        // Cards may share their buttons' labels.
        ImGui::PushID(static_cast<int>(k));
        const FrameArea card = begin_frame_area(issue_card_look);
        review_issue_row(review.issues[k], requests);
        end_frame_area(card);
        ImGui::PopID();
        vertical_gap(director_gap_after_card);
    }
    if (review.issues.empty()) ImGui::TextUnformatted(ui_text("Nothing to fix. Export it!"));
}

void director_window_body(const Review& review, DirectorRequests& requests) {
    review_score(review);
    cinematic_buttons(requests);
    ImGui::Separator();
    // The rest of the window, however short the list.
    if (ImGui::BeginChild("issues", ImVec2(0.0f, 0.0f))) review_issue_list(review, requests);
    // ImGui wants EndChild even when BeginChild returned false, so it stays outside the condition.
    ImGui::EndChild();
}

void director_window(EditorApp& app, GuiCtx&) {
    DirectorWindow& window = app.director_window;
    if (!window.review) return;
    // The font and colour hold for the whole body; parts that need others push their own on top
    // and pop them again.
    ImGui::PushFont(ui_font(TextStyle::body));
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::normal));
    director_window_body(window.review->review, window.requests);
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

}  // namespace tav
