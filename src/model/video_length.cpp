/*
 * Turns lengths in seconds into text, and into messages for videos past a limit. The formatters
 * clamp and round in double before they split off the minutes; the messages compare the unrounded
 * length with their limit and then insert its formatted text.
 */
#include "model/video_length.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <fmt/core.h>

#include "base/saturate.h"

namespace tav {

std::string video_length_text(float secs) {
    // With 0.0 as its first argument std::max gives 0 for a NaN; 59.5 s becomes 60 and reads
    // "1:00".
    const auto whole = saturate_cast<uint64_t>(std::floor(std::max(0.0, double{secs}) + 0.5));
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

std::string time_text(float secs) {
    const double tenths = std::round(std::max(0.0, double{secs}) * 10.0);
    const auto minutes = saturate_cast<uint32_t>(std::floor(tenths / 600.0));
    // fmod of an infinity is NaN, hence the test; 65.3 s is 653 tenths, which leaves 53 and prints
    // "1:05.3".
    const double rest = std::isfinite(tenths) ? std::fmod(tenths, 600.0) / 10.0 : 0.0;
    return fmt::format("{}:{:04.1f}", minutes, rest);
}

std::optional<std::string> shorts_length_message(float secs) {
    // Negated so that a NaN gives no message; exactly 180 s gives none either.
    if (!(secs > longest_short_video_secs)) return std::nullopt;
    return fmt::format(
        "This video is {}. Shorts and Reels only show videos up to 3:00 to people who don't "
        "follow you, so a shorter cut will reach more viewers.",
        video_length_text(secs));
}

std::optional<std::string> long_video_warning(float length_secs, const std::vector<Shape>& shapes) {
    const bool short_video_shape =
        std::ranges::any_of(shapes, [](Shape shape) { return shape != Shape::Wide; });
    if (!short_video_shape) return std::nullopt;
    return shorts_length_message(length_secs);
}

std::optional<std::string> overlong_video_message(float secs) {
    if (!(secs > longest_video_secs)) return std::nullopt;
    return fmt::format(
        "This video would be {} long; the longest Tavrolin makes is 24 hours. Check the items' "
        "times.",
        video_length_text(secs));
}

}  // namespace tav
