#pragma once

#include <optional>
#include <string_view>

namespace tav {

// The integrated loudness (EBU R128, LUFS) that the ebur128 filter named `meter` in an ffmpeg
// graph ("ebur128@voices") reports in ffmpeg's log; none when it gave no summary, or when all it
// heard lay under its -70 LUFS gate (silence).
std::optional<float> integrated_loudness(std::string_view ffmpeg_log, std::string_view meter);

}  // namespace tav
