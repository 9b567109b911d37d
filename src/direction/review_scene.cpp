// The review's checks of the whole scene: camera, voice-over, music, fonts, ink contrast and the
// ending.
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <unordered_set>
#include <variant>

#include <fmt/core.h>

#include "direction/direction_text.h"
#include "direction/review_checks_p.h"

namespace tav {
namespace {

constexpr float longest_pause_with_flow_secs = 1.5f;
constexpr float longest_voice_gap_secs = 6.0f;
constexpr float longest_voice_overrun_secs = 4.0f;
constexpr float loudest_music_under_voice = 0.75f;
constexpr std::size_t most_fonts = 3;
constexpr double least_contrast = 3.0;
constexpr float shortest_end_hold_secs = 1.5f;

// The WCAG 2.0 relative luminance of each 8-bit channel value, before its weight.
const std::array<double, 256>& linear_channels() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values{};
        for (std::size_t v = 0; v < values.size(); ++v) {
            const double c = static_cast<double>(v) / 255.0;
            values[v] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return values;
    }();
    return table;
}

double relative_luminance(Rgb color) {
    const std::array<double, 256>& linear = linear_channels();
    return 0.2126 * linear[color.r] + 0.7152 * linear[color.g] + 0.0722 * linear[color.b];
}

double contrast_ratio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace

void check_camera(const ReviewInput& in, Review& review) {
    if (!in.project.camera_drift) {
        push_issue(review.issues, "low", std::nullopt, "Shots are static.",
                   "Turn on camera_drift for a slow push-in on every shot.");
    } else if (in.project.camera_style == CameraStyle::Swoop) {
        review.strengths.emplace_back("Cinematic camera: swoop moves and slow push-ins.");
    }
}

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
        std::size_t long_pauses = 0;
        for (const Element& item : project.elements)
            long_pauses += is_voiced(item) && item.pause_secs > longest_pause_with_flow_secs;
        if (long_pauses > 0) {
            push_issue(review.issues, "low", std::nullopt,
                       fmt::format("{} item(s) still have long pauses from older voice fitting.",
                                   long_pauses),
                       "Call set_scene with tighten_voice_pauses true.");
        }
    }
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
    const float overrun = in.clips.back().start + in.clips.back().secs - in.timeline_end;
    if (overrun > longest_voice_overrun_secs) {
        push_issue(review.issues, "medium", std::nullopt,
                   fmt::format("The voice runs {:.0f} s past the last picture.", overrun),
                   "Add items for the remaining narration or lengthen the shots it talks about.");
    } else {
        review.strengths.emplace_back("Voice-over flows with the pictures.");
    }
    if (!project.captions) {
        push_issue(review.issues, in.phone ? "medium" : "low", std::nullopt, "Captions are off.",
                   "Turn on captions; much social video is watched muted.");
    }
}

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
    const double board = relative_luminance(in.project.background);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const bool inked = std::holds_alternative<Drawing>(items[i].kind) ||
                           std::holds_alternative<Text>(items[i].kind);
        if (!inked || contrast_ratio(relative_luminance(items[i].color), board) >= least_contrast)
            continue;
        push_issue(review.issues, "medium", i,
                   fmt::format("Item {} is hard to see against the background.", i + 1),
                   "Use a darker ink on light boards or a light ink on dark boards.");
    }
}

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
