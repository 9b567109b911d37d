#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include "platform/child_process.h"

namespace tav {

// How long each child of a narration may run before its process group is killed. Package
// installs (pip, uv, git, hf) have none: they download gigabytes and time out on the network.
inline constexpr std::chrono::minutes computer_voice_time_limit{2};  // espeak-ng
inline constexpr std::chrono::minutes speech_program_time_limit{15};
inline constexpr std::chrono::minutes model_run_time_limit{60};   // the model-runner script
inline constexpr std::chrono::minutes music_run_time_limit{120};  // its "music" command
inline constexpr std::chrono::seconds probe_time_limit{15};       // each run_captured
inline constexpr std::chrono::seconds ffprobe_time_limit{30};
// The script's "check": importing a model's packages; a wedged import counts as not installed.
inline constexpr std::chrono::seconds model_check_time_limit{120};

struct AiTimeLimits {
    std::chrono::milliseconds computer_voice = computer_voice_time_limit;
    std::chrono::milliseconds speech_program = speech_program_time_limit;
    std::chrono::milliseconds model_run = model_run_time_limit;
    std::chrono::milliseconds music_run = music_run_time_limit;
    std::chrono::milliseconds probe = probe_time_limit;
    std::chrono::milliseconds ffprobe = ffprobe_time_limit;
    std::chrono::milliseconds model_check = model_check_time_limit;
};

// The limits in force: the constants above unless a test has shortened them. An in-process
// setting, read afresh by each run.
AiTimeLimits ai_time_limits();
void set_ai_time_limits(const AiTimeLimits& limits);

// "{what} didn't finish within {N} minutes and was stopped.", N the limit in whole minutes
// (rounded up, so a shortened limit never reads as 0).
std::string stopped_after(std::string_view what, std::chrono::milliseconds limit);

// Waits for the child until `deadline` (none: for as long as it runs). One still running then has
// its process group killed and reaped, and the answer is stopped_after(what, limit).
std::expected<ChildExit, std::string> wait_or_stop(ChildProcess& child,
                                                   const ChildDeadline& deadline,
                                                   std::string_view what,
                                                   std::chrono::milliseconds limit);

}  // namespace tav
