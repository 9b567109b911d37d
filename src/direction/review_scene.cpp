// The review's checks of the whole scene: camera, voice-over, music, fonts, ink contrast and the
// ending.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_set>
#include <variant>
#include <vector>

#include <fmt/core.h>

#include "direction/direction_text.h"
#include "direction/review_checks_p.h"

namespace tav {
namespace {

constexpr float longest_pause_with_flow_secs = 1.5f;
constexpr float longest_voice_gap_secs = 6.0f;
constexpr float longest_voice_overrun_secs = 4.0f;
// Measures how late a clip starts against its own wanted time, not against the start of the video.
constexpr float latest_voice_start_secs = 1.0f;
constexpr float loudest_music_under_voice = 0.75f;
constexpr std::size_t most_fonts = 3;
// Contrast ratios run from 1 for equal luminance to 21 for black on white, which is 1.05 / 0.05.
constexpr double least_contrast = 3.0;
constexpr float shortest_end_hold_secs = 1.5f;

// The WCAG 2.0 relative luminance of each 8-bit channel value, before its weight.
const std::array<double, 256>& linear_channels() {
    // A function-local static is filled once, on the first call, so the 256 power calculations
    // aren't repeated for every colour.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values{};
        for (std::size_t v = 0; v < values.size(); ++v) {
            const double c = static_cast<double>(v) / 255.0;
            // Channel values 0 to 10 take the straight-line part, since 10 / 255 is about 0.0392;
            // from 11 upwards the power curve applies.
            values[v] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return values;
    }();
    return table;
}

// The three weights add up to 1, so black gives 0 and white gives 1.
double relative_luminance(Rgb color) {
    const std::array<double, 256>& linear = linear_channels();
    return 0.2126 * linear[color.r] + 0.7152 * linear[color.g] + 0.0722 * linear[color.b];
}

// Taking the larger value as the numerator makes the order of the arguments irrelevant, so light
// ink on a dark board is judged like the reverse. The 0.05 also keeps the divisor above zero for
// black.
double contrast_ratio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// "item 3", "items 3 and 5" or "items 2, 3 and 5": the 0-based indexes as item numbers.
std::string item_numbers(const std::vector<std::size_t>& indexes) {
    std::string out = indexes.size() == 1 ? "item " : "items ";
    for (std::size_t k = 0; k < indexes.size(); ++k) {
        // The last index is joined with "and" and the ones between with commas, while the first
        // gets no separator. An empty list would give just "items ", so the caller checks for that
        // first.
        if (k > 0) out += k + 1 == indexes.size() ? " and " : ", ";
        out += std::to_string(indexes[k] + 1);
    }
    return out;
}

// A clip that runs on past its shot holds the next voice back: each clip that starts over 1 s
// after its own item's reveal (and offset) is reported on the clip before it. Gives whether any
// was.
bool check_voice_overruns(const ReviewInput& in, Review& review) {
    const std::vector<Element>& items = in.project.elements;
    bool any = false;
    float step_start = 0.0f;
    // Walks items and clips together: i moves on every turn, c only when its clip's item is
    // reached. This needs the clips in item order, because a clip for an item already passed would
    // never match and would stop c from advancing.
    for (std::size_t i = 0, c = 0; i < items.size() && c < in.clips.size(); ++i) {
        const StepTimes times = step_times_from(step_start, items[i]);
        step_start = times.step_end;
        // The step clock has already moved on by here, so items without a clip still push later
        // reveals back.
        if (in.clips[c].item != i) continue;
        // Reads narration without a test, so an item that has a clip must also have narration. A
        // negative offset can't ask for a start before zero: a reveal at 0.4 s with an offset of
        // -1 gives 0.
        const float wanted = std::fmax(times.draw_start + items[i].narration->offset, 0.0f);
        const float late = in.clips[c].start - wanted;
        // The first clip has no earlier voice to hold it back, so it is left out. A clip wanted at
        // 5.0 s that starts at 7.2 s is 2.2 s late, and the message on the earlier item says 2 s.
        if (c > 0 && late > latest_voice_start_secs) {
            const std::size_t earlier = in.clips[c - 1].item;
            push_issue(review.issues, "medium", earlier,
                       fmt::format("Item {}'s voice runs past its shot and holds item {}'s voice "
                                   "back {:.0f} s.",
                                   earlier + 1, i + 1, late),
                       fmt::format("Hold item {}'s shot longer with pause_secs, or shorten its "
                                   "narration.",
                                   earlier + 1));
            any = true;
        }
        ++c;
    }
    return any;
}

}  // namespace

// Drift is tested first, so the swoop style earns its strength only with drift on. Drift with
// another style adds nothing.
void check_camera(const ReviewInput& in, Review& review) {
    if (!in.project.camera_drift) {
        push_issue(review.issues, "low", std::nullopt, "Shots are static.",
                   "Turn on camera_drift for a slow push-in on every shot.");
    } else if (in.project.camera_style == CameraStyle::Swoop) {
        review.strengths.emplace_back("Cinematic camera: swoop moves and slow push-ins.");
    }
}

// Without clips it reports that alone and returns, which also skips the captions check. Everything
// after that return can rely on front() and back() being valid.
void check_voice(const ReviewInput& in, Review& review) {
    const Project& project = in.project;
    if (in.clips.empty()) {
        push_issue(review.issues, "medium", std::nullopt, "There is no voice-over.",
                   "Write a narration and add it with add_narration (best local voice model is "
                   "used).");
        return;
    }
    if (project.voice_pacing == VoicePacing::Wait) {
        push_issue(review.issues, "medium", std::nullopt,
                   "The animation pauses to wait for each voice clip.",
                   "Use voice_pacing 'flow' so voices run over the following items.");
    } else {
        // A pause chosen on purpose holds a shot; only the ones voices stretched are leftovers.
        std::vector<std::size_t> long_pauses;
        // Collects the pauses first so that they end up in one issue, placed on the first such
        // item and naming all of them. Under Wait pacing this search is skipped and only the
        // pacing is reported.
        for (std::size_t i = 0; i < project.elements.size(); ++i) {
            const Element& item = project.elements[i];
            if (is_voiced(item) && !item.pause_held &&
                item.pause_secs > longest_pause_with_flow_secs)
                long_pauses.push_back(i);
        }
        if (!long_pauses.empty()) {
            push_issue(review.issues, "low", long_pauses.front(),
                       fmt::format("{} item(s) still have long pauses from older voice fitting "
                                   "({}).",
                                   long_pauses.size(), item_numbers(long_pauses)),
                       "Call set_scene with tighten_voice_pauses true.");
        }
    }
    // Compares each clip with the one before it, so a single clip gives no comparison. A clip from
    // 2 s lasting 3 s, followed by one at 12 s, leaves a gap of 7 s and is reported; overlapping
    // clips give a negative gap and are not.
    for (std::size_t c = 1; c < in.clips.size(); ++c) {
        const NarrationTiming& earlier = in.clips[c - 1];
        const NarrationTiming& later = in.clips[c];
        const float gap = later.start - (earlier.start + earlier.secs);
        if (gap > longest_voice_gap_secs) {
            push_issue(
                review.issues, "low", later.item,
                fmt::format("{:.0f} s of silence before item {}'s voice.", gap, later.item + 1),
                "Add narration to an item in between, or start this voice earlier with a "
                "negative offset.");
        }
    }
    // Runs before the end-of-video test because its result decides whether the strength further
    // down may be given. It adds its own issues either way.
    const bool held_back = check_voice_overruns(in, review);
    // Measures how far the last clip's end lies beyond the timeline: a start of 50 s plus 10 s of
    // voice against an end of 55 s gives 5 s, over the 4 s limit.
    const float overrun = in.clips.back().start + in.clips.back().secs - in.timeline_end;
    if (overrun > longest_voice_overrun_secs) {
        push_issue(review.issues, "medium", in.clips.back().item,
                   fmt::format("The voice runs {:.0f} s past the last picture.", overrun),
                   "Add items for the remaining narration or lengthen the shots it talks about.");
    } else if (!held_back) {
        // An overrun of up to 4 s still counts as flowing, provided no clip was held back.
        review.strengths.emplace_back("Voice-over flows with the pictures.");
    }
    if (!project.captions) {
        push_issue(review.issues, in.phone ? "medium" : "low", std::nullopt, "Captions are off.",
                   "Turn on captions; much social video is watched muted.");
    }
}

// Volume matters only when there are voice clips to cover, so loud music in a video without them
// is not reported. A volume of exactly 0.75 passes.
void check_music(const ReviewInput& in, Review& review) {
    if (!in.project.music) {
        push_issue(review.issues, "low", std::nullopt, "There is no music.",
                   "Use make_music (composer works everywhere) for a bed under the voice.");
    } else if (!in.clips.empty() && in.project.music_volume > loudest_music_under_voice) {
        push_issue(review.issues, "low", std::nullopt, "Music is loud for a narrated video.",
                   "Set music_volume around 0.35-0.5; it also ducks under the voice.");
    }
}

void check_fonts(const ReviewInput& in, Review& review) {
    // The views borrow the font names held by the project, which outlives this call. Names are
    // compared exactly, and a font shared by several text items counts once.
    std::unordered_set<std::string_view> fonts;
    for (const Element& item : in.project.elements) {
        if (const auto* text = std::get_if<Text>(&item.kind)) fonts.insert(text->font);
    }
    if (fonts.size() > most_fonts) {
        push_issue(review.issues, "low", std::nullopt,
                   fmt::format("{} different fonts are used.", fonts.size()),
                   "Stick to 1-2 fonts: one handwriting for titles, one clean for body.");
    }
}

void check_contrast(const ReviewInput& in, Review& review) {
    const std::vector<Element>& items = in.project.elements;
    // The board's luminance is the same for every item, so it is worked out once before the loop.
    const double board = relative_luminance(in.project.background);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool inked = std::holds_alternative<Drawing>(items[i].kind) ||
                           std::holds_alternative<Text>(items[i].kind);
        // Only drawings and texts are judged by their colour. On a white board a grey of 160 in
        // each channel gives a ratio of about 2.6 and is reported, while 128 gives about 3.9 and
        // passes.
        if (!inked || contrast_ratio(relative_luminance(items[i].color), board) >= least_contrast)
            continue;
        push_issue(review.issues, "medium", i,
                   fmt::format("Item {} is hard to see against the background.", i + 1),
                   "Use a darker ink on light boards or a light ink on dark boards.");
    }
}

// The two tests are independent, so a wide video can get both issues. Other shapes are not asked
// to pull back, and a hold of exactly 1.5 s passes.
void check_ending(const ReviewInput& in, Review& review) {
    if (in.project.shape == Shape::Wide && !in.project.zoom_out_at_end) {
        push_issue(review.issues, "low", std::nullopt, "The video doesn't pull back at the end.",
                   "Turn on zoom_out_at_end to finish on the whole board.");
    }
    if (in.project.end_hold_secs < shortest_end_hold_secs) {
        push_issue(review.issues, "low", std::nullopt, "The final view is very short.",
                   "Hold the last view 2-3 seconds (end_hold_secs).");
    }
}

}  // namespace tav
