#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/project.h"

namespace tav {

// When an item's step plays. Sums run in play order in 32-bit floats, so every caller derives
// the same times bit for bit.
struct StepTimes {
    float step_start = 0.0f;  // its camera move begins
    float draw_start = 0.0f;  // its reveal begins
    float draw_end = 0.0f;    // its pause begins
    float step_end = 0.0f;    // the next step begins; a leaving item starts its exit
};

// Step times of the item after one whose step ends at `step_start`.
StepTimes step_times_from(float step_start, const Element& element);

// Step times of item `index` (which must name an item).
StepTimes step_times(const std::vector<Element>& elements, std::size_t index);

// One scheduled voice clip.
struct NarrationTiming {
    uint64_t item = 0;  // index of the narrated item
    float start = 0.0f;
    float secs = 0.0f;
    friend bool operator==(const NarrationTiming&, const NarrationTiming&) = default;
};

inline constexpr float closing_zoom_secs = 1.5f;
inline constexpr float exit_secs = 0.6f;  // an item that leaves does so from its step end
inline constexpr float clip_gap_secs = 0.25f;
inline constexpr float after_last_clip_secs = 0.8f;

// Length of the animation: every step, the closing zoom-out and the end hold.
float timeline_secs(const Project& project);

// Length of the video: the animation or the voice-over, whichever ends later.
float compute_total_secs(const Project& project);

// The recorded clips in item order, each starting with its item's reveal (plus its offset, never
// before 0) and never sooner than a short gap after the clip before it.
std::vector<NarrationTiming> narration_schedule(const std::vector<Element>& elements);

// Moves item draw starts that lie close to a beat of the music onto it, by changing the pause
// before them: the nearest beat (halves away from zero), when it lies more than 0.01 s and at most
// 0.15 s away and the pause stays at least 0.15 s. Does nothing without music, a tempo above 0,
// beat sync or a second item. Returns how many items moved.
std::size_t sync_to_beat(Project& project);

// Stores the music and its tempo, then syncs to the beat.
void set_music(Project& project, std::optional<std::string> music, std::optional<float> bpm);

Project beat_synced_copy(const Project& project);

}  // namespace tav
