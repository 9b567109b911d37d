/*
 * Runs the checks over a project and turns the issues they raise into a score. The shared timings
 * are worked out once, then each check reads them and appends to the same review, so the order of
 * the calls is the order of the findings. An empty board returns before any of this.
 */
#include "direction/production_review.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "direction/review_checks_p.h"

namespace tav {
namespace {

uint32_t review_score(const std::vector<Issue>& issues) {
    // Signed, because the sum can pass below zero: five high issues give -25, which the return
    // raises to 0.
    int64_t score = 100;
    for (const Issue& issue : issues) {
        if (issue.severity == "high") {
            score -= 25;
        } else if (issue.severity == "medium") {
            score -= 9;
        } else {
            // Any other severity word counts as low. One high, two medium and one low issue leave
            // 100 - 25 - 18 - 4 = 53.
            score -= 4;
        }
    }
    return static_cast<uint32_t>(std::max<int64_t>(score, 0));
}

}  // namespace

void push_issue(std::vector<Issue>& issues, std::string_view severity,
                std::optional<std::size_t> item, std::string message, std::string fix,
                std::optional<std::string> suggestion) {
    issues.push_back({severity, item, std::move(message), std::move(fix), std::move(suggestion)});
}

Review review_project(const Project& project) {
    Review review;
    if (project.elements.empty()) {
        push_issue(review.issues, "high", std::nullopt, "The board is empty.",
                   "Add a title with add_text, then drawings or add_slide.");
        return review;  // score 0 and length 0, whatever the formula would give
    }
    // Holds the project by reference, so it must not outlive this call.
    ReviewInput in{.project = project,
                   .clips = narration_schedule(project.elements),
                   .timeline_end = timeline_secs(project),
                   .length = compute_total_secs(project),
                   .phone = project.shape != Shape::Wide};
    review.length_secs = in.length;

    check_hook(in, review);
    check_first_words(in, review);
    check_voice_start(in, review);
    check_opening_line(in, review);
    check_video_length(in, review);
    check_item_reading(in, review);
    check_entrance_runs(in, review);
    check_entrance_variety(in, review);
    check_emphasis(in, review);
    check_camera(in, review);
    check_voice(in, review);
    check_music(in, review);
    check_fonts(in, review);
    check_contrast(in, review);
    check_ending(in, review);

    // Scored last, since it counts what all the checks have pushed.
    review.score = review_score(review.issues);
    return review;
}

}  // namespace tav
