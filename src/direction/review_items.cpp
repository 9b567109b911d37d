// The review's checks of the items one by one: words on screen, how long they stay, slow
// entrances, runs of one entrance, variety of entrances and emphasis.
#include <bitset>
#include <variant>

#include <fmt/core.h>

#include "direction/direction_text.h"
#include "direction/review_checks_p.h"
#include "model/enum_words.h"

namespace tav {
namespace {

// The limit itself passes: 14 words raise nothing, 15 do.
constexpr std::size_t most_words_on_screen = 14;
constexpr float review_reading_rate = 3.5f;  // words per second
constexpr float slowest_entrance_secs = 7.0f;
constexpr std::size_t entrance_run_to_flag = 4;

// The whole time one item takes in the sequence, its move included.
float step_secs(const Element& item) {
    return item.move_secs + item.draw_secs + item.pause_secs;
}

}  // namespace

// Puts each item through three separate tests, so one item can raise several issues. Messages
// count items from 1, while the stored index counts from 0.
void check_item_reading(const ReviewInput& in, Review& review) {
    const std::vector<Element>& items = in.project.elements;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Element& item = items[i];
        const std::size_t words = reading_words(item);
        if (words > most_words_on_screen) {
            push_issue(review.issues, "medium", i,
                       fmt::format("Item {} has {} words on screen.", i + 1, words),
                       "Split it into 2-3 shorter items or use bullets (one idea per item).");
        }
        if (words > 0) {
            // Asks for only 80% of the full reading time: 14 words need 0.8 * 14 / 3.5 = 3.2 s.
            const float needed = 0.8f * static_cast<float>(words) / review_reading_rate;
            // The item stays through its own entrance and rest and the next two steps.
            float on_screen = item.draw_secs + item.pause_secs;
            // Near the end fewer steps follow, and the last item has only its own time. Ten words
            // there, with 1.0 s of drawing and 0.5 s of pause, need about 2.3 s and are flagged.
            for (std::size_t next = i + 1; next < items.size() && next <= i + 2; ++next)
                on_screen += step_secs(items[next]);
            if (needed > on_screen) {
                push_issue(review.issues, "low", i,
                           fmt::format("Item {} may not stay readable long enough ({} words).",
                                       i + 1, words),
                           "Increase pause_secs a little or shorten the text.");
            }
        }
        // Other kinds, such as cards, are not held to the entrance limit.
        const bool drawn_by_hand =
            std::holds_alternative<Drawing>(item.kind) || std::holds_alternative<Text>(item.kind);
        if (drawn_by_hand && item.draw_secs > slowest_entrance_secs) {
            push_issue(review.issues, "low", i,
                       fmt::format("Item {} takes {:.1f} s to appear.", i + 1, item.draw_secs),
                       "Keep entrances under about 4 s; long drawings feel slow.");
        }
    }
}

// Counts neighbours that share a reveal, starting at the second item, so a board of one item
// raises nothing.
void check_entrance_runs(const ReviewInput& in, Review& review) {
    const std::vector<Element>& items = in.project.elements;
    std::size_t run = 1;
    for (std::size_t i = 1; i < items.size(); ++i) {
        run = items[i].reveal == items[i - 1].reveal ? run + 1 : 1;
        // Tests for equality so that a run is reported once, at its fourth item: six alike raise
        // one issue, and a later run of four raises another.
        if (run != entrance_run_to_flag) continue;
        push_issue(review.issues, "low", i,
                   fmt::format("Four entrances in a row use \"{}\".", enum_label(items[i].reveal)),
                   "Vary entrances: pop an icon, word_by_word a bullet, stages for a picture.");
    }
}

void check_entrance_variety(const ReviewInput& in, Review& review) {
    // One bit for each reveal, so repeats count once. The cast needs the enum's values to run from
    // 0 to below enum_count.
    std::bitset<enum_count<Reveal>> used;
    for (const Element& item : in.project.elements)
        used.set(static_cast<std::size_t>(item.reveal));
    if (used.count() >= 3) {
        review.strengths.push_back(
            fmt::format("{} different entrance styles keep it lively.", used.count()));
    }
}

void check_emphasis(const ReviewInput& in, Review& review) {
    const std::size_t n = in.project.elements.size();
    std::size_t k = 0;
    for (const Element& item : in.project.elements)
        k += item.emphasis != Emphasis::None;
    // Boards of one or two items are left alone, and both issues name no item because they concern
    // the board as a whole.
    if (n >= 3 && k == 0) {
        // Doubling k avoids rounding a half: 3 of 5 is flagged as 6 > 5, while 2 of 4 is not.
        push_issue(review.issues, "low", std::nullopt, "Nothing is emphasised.",
                   "Underline or circle the key word or number in each shot.");
    } else if (n >= 4 && 2 * k > n) {
        push_issue(review.issues, "low", std::nullopt, "More than half the items are emphasised.",
                   "Emphasise only the most important item per shot.");
    }
}

}  // namespace tav
