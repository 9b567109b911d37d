#include "cards/browser_output_p.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string_view>
#include <utility>

#include "platform/unicode.h"

namespace tav {
namespace {

constexpr std::size_t read_buffer_bytes = 8 * 1024;
// Far above any line worth reading; the rest of a longer line is dropped.
constexpr std::size_t longest_line = 64 * 1024;
constexpr std::string_view loader_error = "error while loading shared libraries: ";

std::optional<MissingLibrary> message_of(std::string_view line) {
    if (const std::size_t at = line.find(loader_error); at != std::string_view::npos) {
        const std::string_view rest = line.substr(at + loader_error.size());
        return MissingLibrary{std::string(trim(rest.substr(0, rest.find(':'))))};
    }
    return std::nullopt;
}

void take_line(std::string_view line, BrowserOutputChannel& channel) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    // A line that is not UTF-8 is mended rather than ending the reading: the pipe must keep being
    // drained while the browser runs, or the browser would block on a full pipe.
    if (std::optional<MissingLibrary> message = message_of(to_valid_utf8(line))) {
        channel.send(std::move(*message));
    }
}

}  // namespace

void BrowserOutputChannel::send(MissingLibrary message) {
    {
        const std::lock_guard lock(lock_);
        if (!listening_) return;
        messages_.push_back(std::move(message));
    }
    changed_.notify_all();
}

void BrowserOutputChannel::close() {
    {
        const std::lock_guard lock(lock_);
        closed_ = true;
    }
    changed_.notify_all();
}

std::optional<MissingLibrary> BrowserOutputChannel::receive(
    std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(lock_);
    changed_.wait_until(lock, deadline, [this] { return !messages_.empty() || closed_; });
    if (messages_.empty()) return std::nullopt;
    MissingLibrary message = std::move(messages_.front());
    messages_.pop_front();
    return message;
}

void BrowserOutputChannel::stop_listening() {
    const std::lock_guard lock(lock_);
    listening_ = false;
    messages_.clear();
}

void read_browser_output(UniqueFd pipe, BrowserOutputChannel& channel) noexcept {
    try {
        char buffer[read_buffer_bytes];
        std::string line;
        for (;;) {
            const ssize_t n = ::read(pipe.get(), buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            std::string_view rest(buffer, static_cast<std::size_t>(n));
            for (std::size_t end; (end = rest.find('\n')) != std::string_view::npos;) {
                line.append(rest.substr(0, std::min(end, longest_line - line.size())));
                take_line(line, channel);
                line.clear();
                rest.remove_prefix(end + 1);
            }
            line.append(rest.substr(0, longest_line - line.size()));
        }
        if (!line.empty()) take_line(line, channel);
    } catch (...) {
        // Out of memory: the reading ends here, as at the end of the stream.
    }
    pipe.reset();
    channel.close();
}

}  // namespace tav
