// The review's checks of the opening and the length: hook, first words, voice start, opening line
// and the video's length for its shape.
#include <cmath>
#include <limits>
#include <variant>

#include <fmt/core.h>

#include "direction/direction_text.h"
#include "direction/hook_line.h"
#include "direction/review_checks_p.h"
#include "model/video_length.h"

namespace tav {
namespace {

// Both hook limits are compared with the first item's move_secs by a strict greater-than, so a
// move of exactly the limit still counts as fast.
constexpr float wide_hook_secs = 2.5f;
constexpr float phone_hook_secs = 0.5f;
constexpr float first_words_secs = 3.0f;
constexpr float voice_start_secs = 1.0f;
constexpr float longest_video_to_keep_secs = 240.0f;
constexpr float shortest_video_secs = 8.0f;

}  // namespace

// Looks at the first element alone and always leaves either an issue or a strength. The project
// must hold at least one element, because front() on an empty vector is undefined. A move of 0.8 s
// passes in a wide video (limit 2.5) but is reported on a phone (limit 0.5).
void check_hook(const ReviewInput& in, Review& review) {
    const float limit = in.phone ? phone_hook_secs : wide_hook_secs;
    const float move = in.project.elements.front().move_secs;
    if (move > limit) {
        push_issue(
            review.issues, "medium", 0,
            fmt::format("The first item only appears after {:.1f} s.{}", move,
                        in.phone ? " On a phone feed people decide in the first 3 seconds." : ""),
            "Set the first item's move_secs to 0.3 so the hook lands at once.");
    } else {
        // Quotes the limit and not the measured move, so a 0.2 s move on a phone reads "within 0.5
        // s".
        review.strengths.push_back(
            fmt::format("Fast hook: something appears within {:.1f} s.", limit));
    }
}

// Replays the step timeline from zero to find the earliest moment at which a Text or Web item is
// fully drawn.
void check_first_words(const ReviewInput& in, Review& review) {
    if (!in.phone) return;
    const std::vector<Element>& items = in.project.elements;
    bool has_words = false;
    std::optional<std::size_t> first_text;
    float earliest = std::numeric_limits<float>::infinity();
    float start = 0.0f;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Each step starts where the one before it ended, so the items have to be visited in order
        // and wordless ones still have to be timed.
        const StepTimes times = step_times_from(start, items[i]);
        start = times.step_end;
        const bool text = std::holds_alternative<Text>(items[i].kind);
        // Stays empty when the words come only from Web items, and the issue then points at no
        // item.
        if (text && !first_text) first_text = i;
        if (text || std::holds_alternative<Web>(items[i].kind)) {
            has_words = true;
            earliest = std::fmin(earliest, times.draw_end);
        }
    }
    // Words complete at exactly 3.0 s pass. With words first complete at 4.2 s the message says
    // "until 4.2 s"; has_words also keeps the starting infinity out of that text.
    if (has_words && !(earliest > first_words_secs)) return;
    const std::string when = has_words ? fmt::format("until {:.1f} s", earliest) : "anywhere";
    push_issue(review.issues, "medium", first_text,
               fmt::format("No words are fully on screen {}.", when),
               "Open with a short line that says what the viewer gets, written in under 1.5 s.");
}

// The emptiness test has to come before front() is read. A first clip starting at exactly 1.0 s is
// accepted.
void check_voice_start(const ReviewInput& in, Review& review) {
    if (!in.phone || in.clips.empty() || !(in.clips.front().start > voice_start_secs)) return;
    push_issue(review.issues, "low", in.clips.front().item,
               fmt::format("The voice starts at {:.1f} s.", in.clips.front().start),
               "Start talking with the first item, so the opening seconds aren't silent.");
}

void check_opening_line(const ReviewInput& in, Review& review) {
    const std::optional<TextItem> opening = opening_text(in.project.elements);
    if (!opening) return;
    if (is_hook_line(opening->text)) {
        review.strengths.push_back(
            fmt::format("The opening line pulls people in: \"{}\".", opening->text));
        return;
    }
    // std::get throws if the element at opening->index isn't a Text, so this relies on
    // opening_text giving the index of a text item.
    const std::string line =
        normalised_text(std::get<Text>(in.project.elements[opening->index].kind).text);
    std::optional<std::string> question = hook_question(line);
    // The fix copies the question's words into its own string first, because the question itself
    // is moved into the issue afterwards.
    std::string fix = question
                          ? fmt::format("Turn it into a question, such as \"{}\".", *question)
                          : "Open with a question, a number or a promise to the viewer (\"you\").";
    push_issue(review.issues, in.phone ? "medium" : "low", opening->index,
               fmt::format("The opening line \"{}\" names the topic but gives no reason to keep "
                           "watching.",
                           line),
               std::move(fix), std::move(question));
}

// Adds at most one issue. A message from shorts_length_message wins over the general limit, so a
// long phone video isn't told about its length twice. Lengths of exactly 8 s and 240 s pass the
// two general limits.
void check_video_length(const ReviewInput& in, Review& review) {
    const std::optional<std::string> shorts =
        in.phone ? shorts_length_message(in.length) : std::nullopt;
    if (shorts) {
        push_issue(review.issues, "medium", std::nullopt, *shorts,
                   "Cut it to under 3 minutes, or post the full version as a wide video.");
    } else if (in.length > longest_video_to_keep_secs) {
        push_issue(review.issues, "medium", std::nullopt,
                   fmt::format("The video is {:.0f} s long.", in.length),
                   "Consider splitting into shorter videos (60-120 s keeps attention best).");
    } else if (in.length < shortest_video_secs) {
        push_issue(review.issues, "low", std::nullopt,
                   fmt::format("The video is only {:.1f} s long.", in.length),
                   "Add a takeaway and a closing shot.");
    }
}

}  // namespace tav
