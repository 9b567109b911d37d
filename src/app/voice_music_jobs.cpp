#include "app/voice_music_jobs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <utility>

#include <fmt/core.h>

#include "app/job_start.h"
#include "app/job_workers.h"
#include "library/drawing_library.h"
#include "mcp/tools/session_media.h"
#include "model/data_folder.h"
#include "platform/descriptors.h"
#include "platform/process.h"
#include "platform/unicode.h"

namespace tav {
namespace {

// The tail of the install log read each frame: far more than 8 lines of any installer's output.
constexpr std::size_t install_log_tail_bytes = 64 * 1024;

// Whether the address starts with "http://" or "https://", letters in any case.
bool has_web_scheme(std::string_view address) {
    return std::ranges::any_of(
        std::array<std::string_view, 2>{"http://", "https://"}, [address](std::string_view scheme) {
            return same_name_ignoring_case(address.substr(0, scheme.size()), scheme);
        });
}

// Whether an address holds a space or a control character: no web address does, and a browser
// launcher should not be handed one.
bool has_blank_or_control(std::string_view address) {
    return std::ranges::any_of(address, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7f;
    });
}

}  // namespace

float music_length_secs(const Project& project) {
    return music_bed_secs(project);
}

std::filesystem::path music_output_base(const std::optional<std::filesystem::path>& project_path,
                                        std::string_view mood, int64_t unix_secs) {
    return media_folder(project_path) / fmt::format("music-{}-{}", to_lower(mood), unix_secs);
}

void start_music_job(EditorApp& app, const GuiCtx& ctx) {
    if (task_listed(app, music_job_key)) return;
    const int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    const MusicSectionState& music = app.settings_state.music;
    MusicRequest request{.model = music.model,
                         .mood = music.mood,
                         .prompt = music.style,
                         .secs = music_length_secs(app.project),
                         .out = music_output_base(app.path, music.mood, now)};
    start_job(app, ctx, Task{"Making music…", std::string(music_job_key)},
              [request = std::move(request)](JobReply reply) mutable {
                  music_worker(std::move(request), std::move(reply));
              });
}

void install_log_tail(const std::filesystem::path& log, std::vector<std::string>& lines,
                      std::size_t count) {
    // Not blocking: a pipe put in the log's place must not hold the window.
    const UniqueFd file(::open(log.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info {};
    if (!file || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0 ||
        count == 0) {
        lines.clear();
        return;
    }
    const off_t end = info.st_size;
    const off_t start = std::max<off_t>(0, end - static_cast<off_t>(install_log_tail_bytes));
    // On the stack: the window reads the tail every frame.
    std::array<char, install_log_tail_bytes> tail;
    const auto wanted = static_cast<std::size_t>(end - start);
    std::size_t filled = 0;
    while (filled < wanted) {
        const ssize_t n = ::pread(file.get(), tail.data() + filled, wanted - filled,
                                  start + static_cast<off_t>(filled));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        filled += static_cast<std::size_t>(n);
    }
    if (filled == 0) {
        lines.clear();
        return;
    }
    std::string_view text(tail.data(), filled);
    // A tail that begins inside a line leaves that line out, unless it is all there is.
    if (start > 0) {
        const std::size_t first = text.find('\n');
        if (first != std::string_view::npos && first + 1 < text.size()) {
            text.remove_prefix(first + 1);
        }
    }
    if (text.ends_with('\n')) text.remove_suffix(1);

    // The last `count` lines begin after the count-th line break from the end, or at the start.
    std::size_t from = 0;
    std::size_t found = 1;
    for (std::size_t at = text.size(); at > 0; --at) {
        if (text[at - 1] != '\n') continue;
        if (found == count) {
            from = at;
            break;
        }
        ++found;
    }
    lines.resize(found);  // the strings kept keep their memory
    for (std::string& line : lines) {
        const std::size_t stop = std::min(text.find('\n', from), text.size());
        std::string_view part = text.substr(from, stop - from);
        if (part.ends_with('\r')) part.remove_suffix(1);
        line.assign(part);
        from = stop + 1;
    }
}

bool open_web_page(std::string_view address) {
    if (!has_web_scheme(address) || has_blank_or_control(address)) return false;
    return start_detached({"xdg-open", std::string(address)}, "/dev/null",
                          {.log = DetachedLog::fresh_errors})
        .has_value();
}

}  // namespace tav
