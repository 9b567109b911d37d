#include "ai/computer_voice.h"

#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "ai/ai_time_limits.h"
#include "ai/clip_length.h"
#include "ai/narration_clip.h"
#include "ai/path_argument.h"
#include "base/try.h"
#include "platform/child_process.h"
#include "platform/file_io.h"
#include "platform/process.h"

namespace tav {
namespace {

constexpr std::string_view computer_voice_failed = "The computer voice failed.";

// espeak-ng writes a plain 44-byte header before its samples, so the file's first kilobytes tell
// whether any sample follows it (riff_duration counts only the bytes present).
constexpr std::size_t espeak_header_read = 4096;

bool espeak_wrote_samples(const std::filesystem::path& clip) {
    const std::optional<RegularFile> file = open_regular_file(clip);
    std::string start;
    if (!file || !read_up_to(file->fd.get(), espeak_header_read, start)) return false;
    const std::optional<float> secs = riff_duration(start);
    return secs && *secs > 0.0f;
}

}  // namespace

std::expected<void, std::string> speak_with_computer_voice(std::string_view text,
                                                           const std::filesystem::path& clip) {
    if (!find_program("espeak-ng")) return std::unexpected(std::string(computer_voice_missing));
    std::expected<ChildProcess, std::string> child = ChildProcess::start({
        .args = {"espeak-ng", "-b", "1", "-w", path_argument(clip), "--stdin"},
        .input = ChildInput::pipe,
        .output = ChildStdout::discarded,
        .errors = ChildErrors::merged,
    });
    if (!child) return std::unexpected(std::move(child.error()));

    const std::chrono::milliseconds limit = ai_time_limits().computer_voice;
    const ChildDeadline deadline{.at = ChildProcess::Clock::now() + limit};
    // A write that fails (espeak-ng stopped reading) shows in how it ends.
    (void)child->write_input(std::as_bytes(std::span(text)), deadline);
    child->close_input();
    const ChildExit exit = TAV_TRY(wait_or_stop(*child, deadline, "The computer voice", limit));
    if (exit.exit_code != 0 || !espeak_wrote_samples(clip)) {
        return std::unexpected(std::string(computer_voice_failed));
    }
    return {};
}

}  // namespace tav
