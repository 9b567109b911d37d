#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "model/setting_limits.h"

namespace tav {

// The figures of one card render: the page's size, how many frames it gets and when each is taken.

inline constexpr uint32_t card_fps = 25;
// The page object's own cap on a card's length, applied again here: a whole-document card may
// replace the page object and report any length at all.
inline constexpr float longest_card_secs = card_time_range.most;
// 30 s at 25 frames a second, counting both ends.
inline constexpr uint32_t most_card_frames = 751;

// The CSS width a card is laid out at: rounded half away from zero, then 64..4000 (NaN gives 64).
uint32_t card_css_width(float width);

// Device pixels per CSS pixel: 2 for a still card, 1.5 for an animated one (more frames, each
// smaller).
float card_scale(bool animate);

// What the measure script answered.
struct CardMeasure {
    uint32_t height = 0;  // CSS pixels: h rounded up, 8..4000; 100 when h is no number
    float secs = 0.0f;    // secs, 0..30; 0 when it is no number
    friend bool operator==(const CardMeasure&, const CardMeasure&) = default;
};
CardMeasure read_card_measure(const nlohmann::json& answer);

// Frames to take: one for a still card or one of 0.05 s or less (NaN included), else
// ceil(secs × 25) + 1, never more than most_card_frames.
uint32_t card_frame_count(bool animate, float secs);

// The memory one more page of the browser may take while it renders frames: its own renderer
// process with the card's document, and the frames on their way.
inline constexpr uint64_t memory_per_card_page = uint64_t{256} << 20;

// How many pages of the one browser take an animated card's frames side by side: one for each
// processor the process may use, as far as the memory available (when known) gives each page
// memory_per_card_page; at least one.
uint32_t card_page_count(uint32_t processors, std::optional<uint64_t> available_memory);

// The page time of a frame, in seconds: i / 25, and 60 for the single frame of a one-frame render,
// when every entrance has long finished.
float card_frame_time(uint32_t frame, uint32_t frame_count);

// The expression that seeks the page to `seconds`, written in the shortest plain decimal form that
// reads back as the same float: "brenso.__seek(0.04)", "brenso.__seek(60)".
std::string seek_expression(float seconds);

}  // namespace tav
