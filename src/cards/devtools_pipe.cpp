#include "cards/devtools_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fmt/core.h>

#include "platform/errno_text.h"
#include "platform/sigpipe_blocked.h"

namespace tav {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t read_room = 64 * 1024;  // the least room a read is given
// A larger pipe from the browser means fewer wake-ups for a screenshot; the system may refuse it.
constexpr int reply_pipe_size = 1 << 20;
constexpr const char* closed_pipe = "it closed its DevTools pipe";

// Waits until the descriptor is ready for `events` (or has an error or hang-up to report), at
// most `wait`, through interruptions: false when the wait ran out, errno 0; false with errno set
// when poll failed.
bool ready_within(int fd, short events, std::chrono::milliseconds wait) {
    const auto give_up = Clock::now() + wait;
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(give_up - Clock::now());
        pollfd watched{fd, events, 0};
        const int ready = ::poll(
            &watched, 1, static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 1 << 30)));
        if (ready > 0) return true;
        if (ready == 0) {
            errno = 0;
            return false;
        }
        if (errno != EINTR) return false;
    }
}

bool make_non_blocking(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

DevToolsPipe::DevToolsPipe(UniqueFd to_browser, UniqueFd from_browser)
    : to_browser_(std::move(to_browser)), from_browser_(std::move(from_browser)) {}

std::expected<DevToolsPipes, std::string> open_devtools_pipes() {
    std::expected<PipeEnds, int> commands = open_pipe();
    if (!commands) return std::unexpected(errno_text(commands.error()));
    std::expected<PipeEnds, int> replies = open_pipe();
    if (!replies) return std::unexpected(errno_text(replies.error()));
    // Ours only: each end is an open file of its own, so the browser's ends stay blocking.
    if (!make_non_blocking(commands->write.get()) || !make_non_blocking(replies->read.get())) {
        return std::unexpected(errno_text(errno));
    }
    fcntl(replies->read.get(), F_SETPIPE_SZ, reply_pipe_size);
    return DevToolsPipes{
        .ours = DevToolsPipe(std::move(commands->write), std::move(replies->read)),
        .browser = {.reads = std::move(commands->read), .writes = std::move(replies->write)}};
}

std::expected<void, std::string> DevToolsPipe::write_message(std::string_view text,
                                                             std::chrono::milliseconds wait) {
    static constexpr char end = '\0';
    iovec pieces[2] = {{const_cast<char*>(text.data()), text.size()}, {const_cast<char*>(&end), 1}};
    iovec* next = pieces;
    int count = 2;
    const SigpipeBlocked blocked;
    while (count > 0) {
        const ssize_t n = ::writev(to_browser_.get(), next, count);
        if (n >= 0) {
            auto written = static_cast<std::size_t>(n);
            while (count > 0 && written >= next->iov_len) {
                written -= next->iov_len;
                ++next;
                --count;
            }
            if (count > 0) {
                next->iov_base = static_cast<char*>(next->iov_base) + written;
                next->iov_len -= written;
            }
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EPIPE) return std::unexpected(std::string(closed_pipe));
        if (errno != EAGAIN) return std::unexpected(errno_text(errno));
        // An error or hang-up wakes the wait too; the next write then reports it.
        if (!ready_within(to_browser_.get(), POLLOUT, wait)) {
            if (errno != 0) return std::unexpected(errno_text(errno));
            return std::unexpected(std::string("its DevTools pipe stayed full"));
        }
    }
    return {};
}

std::expected<std::string_view, PipeReadFailure> DevToolsPipe::read_message(
    std::chrono::milliseconds wait) {
    auto failure = [](bool timed_out, std::string text) {
        return std::unexpected(PipeReadFailure{timed_out, std::move(text)});
    };
    for (;;) {
        // Only the bytes read since the last look are searched.
        const char* const begin = buffer_.data();
        if (const void* nul = std::memchr(begin + scanned_, '\0', filled_ - scanned_)) {
            const auto end = static_cast<std::size_t>(static_cast<const char*>(nul) - begin);
            const std::size_t message_start = start_;
            start_ = scanned_ = end + 1;
            if (end - message_start > devtools_message_limit) break;
            return std::string_view(begin + message_start, end - message_start);
        }
        scanned_ = filled_;
        if (filled_ - start_ > devtools_message_limit) break;
        // Room for the read. What is left of the messages already given goes, and the unfinished
        // one moves to the front: once per message, as it starts at the front from then on. The
        // buffer grows by doubling, up to what the longest message needs.
        if (start_ > 0) {
            std::memmove(buffer_.data(), buffer_.data() + start_, filled_ - start_);
            filled_ -= start_;
            scanned_ -= start_;
            start_ = 0;
        }
        if (buffer_.size() - filled_ < read_room) {
            buffer_.resize(std::min(std::max(buffer_.size() * 2, filled_ + read_room),
                                    devtools_message_limit + 1 + read_room));
        }
        const ssize_t n =
            ::read(from_browser_.get(), buffer_.data() + filled_, buffer_.size() - filled_);
        if (n > 0) {
            filled_ += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0) {
            // What the browser left unfinished is of no use.
            start_ = scanned_ = filled_ = 0;
            return failure(false, closed_pipe);
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN) return failure(false, errno_text(errno));
        if (!ready_within(from_browser_.get(), POLLIN, wait)) {
            if (errno != 0) return failure(false, errno_text(errno));
            return failure(true, "it sent nothing in time");
        }
    }
    start_ = scanned_ = filled_ = 0;
    return failure(
        false, fmt::format("it sent a message longer than {} MiB", devtools_message_limit >> 20));
}

}  // namespace tav
