#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/enums.h"

namespace tav {

// The longest video an export makes: 24 hours. A longer one comes from a slip in the items' times
// (an end hold of 1e9 s), and its frames would be drawn until the run is killed.
inline constexpr float longest_video_secs = 24.0f * 60.0f * 60.0f;

// The length as minutes and two-digit seconds, rounded to the nearest second, halves up (200.4 s
// is "3:20"); a negative length or one that is not a number is "0:00", and one past 2^64 seconds
// shows as that many.
std::string video_length_text(float secs);

// A time as minutes and seconds with one decimal ("1:05.3"), rounded to the nearest tenth before
// it is split, so 59.96 s reads "1:00.0"; a negative time or one that is not a number is
// "0:00.0", and the minutes stop at 2^32 - 1.
std::string time_text(float secs);

// The longest video that short-video feeds (Shorts, Reels) show to people who don't follow the
// channel.
inline constexpr float longest_short_video_secs = 180.0f;

// For a length past 3:00: "This video is {}. Shorts and Reels only show videos up to 3:00 to
// people who don't follow you, so a shorter cut will reach more viewers." with
// video_length_text. None for any other length. The export's warning for a tall or square video
// and the production review both show it.
std::optional<std::string> shorts_length_message(float secs);

// The warning for a tall or square video longer than 180 s, which short-video sites show only to
// followers; none for a shorter video or when every shape is wide.
std::optional<std::string> long_video_warning(float length_secs, const std::vector<Shape>& shapes);

// For a length past the longest: "This video would be {} long; the longest Tavrolin makes is 24
// hours. Check the items' times." with video_length_text. None for any other length.
std::optional<std::string> overlong_video_message(float secs);

}  // namespace tav
