#include "mcp/service/mcp_stdio.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <deque>
#include <expected>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "cards/browser_session.h"
#include "mcp/protocol/json_writer.h"
#include "mcp/protocol/request_json.h"
#include "mcp/protocol/request_memory.h"
#include "mcp/protocol/running_requests.h"
#include "mcp/service/mcp_message.h"
#include "mcp/tools/mcp_session.h"
#include "platform/descriptors.h"
#include "platform/file_io.h"
#include "platform/free_memory.h"
#include "platform/json_nesting.h"

namespace tav {
namespace {

constexpr std::string_view not_one_message =
    "Each line holds one JSON-RPC message, an object; batches are taken over HTTP only.";

using nlohmann::json;

constexpr std::size_t max_line_bytes = std::size_t{64} << 20;  // before the line break
constexpr int max_message_depth = 128;
constexpr std::size_t read_chunk_bytes = std::size_t{64} << 10;
// The longest wait for room in the requests' memory budget before a line is refused.
constexpr auto line_memory_wait = std::chrono::seconds(60);

struct InputLine {
    std::string text;  // empty when too long
    bool too_long = false;
};

// Lines of a descriptor, read in chunks. A line past the limit is dropped as it arrives and only
// marked, so no line ever holds more than the limit.
class BoundedLineReader {
  public:
    explicit BoundedLineReader(int fd) : fd_(fd), chunk_(read_chunk_bytes, '\0') {}

    // The next line, the last one also when no line break ends it; none at the end of the input
    // or once a read fails.
    std::optional<InputLine> next(std::size_t limit) {
        InputLine line;
        bool started = false;
        for (;;) {
            if (pos_ == end_ && !fill()) {
                if (!started) return std::nullopt;
                return finished(std::move(line));
            }
            started = true;
            const char* from = chunk_.data() + pos_;
            const std::size_t available = end_ - pos_;
            const void* line_break = std::memchr(from, '\n', available);
            const std::size_t taken =
                line_break ? static_cast<const char*>(line_break) - from : available;
            if (!line.too_long) {
                if (line.text.size() + taken > limit) {
                    line.too_long = true;
                    std::string().swap(line.text);
                } else {
                    line.text.append(from, taken);
                }
            }
            pos_ += taken;
            if (line_break) {
                ++pos_;
                return finished(std::move(line));
            }
        }
    }

  private:
    bool fill() {
        if (ended_) return false;
        for (;;) {
            const ssize_t count = read(fd_, chunk_.data(), chunk_.size());
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) {
                ended_ = true;
                return false;
            }
            pos_ = 0;
            end_ = static_cast<std::size_t>(count);
            return true;
        }
    }

    static InputLine finished(InputLine line) {
        if (line.text.ends_with('\r')) line.text.pop_back();
        return line;
    }

    int fd_;
    std::string chunk_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
};

bool is_blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

json parse_error_reply(std::string_view description) {
    return error_reply(nullptr, parse_error_code, fmt::format("Parse error: {}", description));
}

// Replies and notices, written whole, one line each, under a lock: the reading thread and the
// call's threads write alike.
class LineWriter {
  public:
    explicit LineWriter(int fd) : fd_(fd) {}

    void write(const json& message) {
        const std::lock_guard lock(mutex_);
        // Kept from line to line: a reply carrying a project summary runs past 100 KB.
        line_.clear();
        append_json(line_, message, -1);
        line_ += '\n';
        write_all(fd_, line_);
    }

  private:
    int fd_;
    std::mutex mutex_;
    std::string line_;
};

// Answers a message whose answer ran out of memory, when it has an id; the report is written
// either way.
void answer_out_of_memory(LineWriter& writer, const json& message) {
    const std::optional<json> id = request_id(message);
    const json failed = out_of_memory_reply(id.value_or(nullptr));
    if (id) writer.write(failed);
}

// A tool call waiting for the call thread, with its place among the cancellable requests when it
// has an id, and its share of the requests' memory budget (the lines read ahead of it count).
struct QueuedCall {
    MemoryBudget::Reservation memory;  // first: let go after the message is freed
    json message;
    std::optional<RunningRequests::Entry> entry;
};

// Runs the session's tool calls one at a time, in the order they came, on a thread of its own, so
// that the reading thread goes on reading (a cancellation, a ping) while one runs. The queue's
// end lets the calls still waiting run, and the thread ends after them.
class CallThread {
  public:
    CallThread(McpSession& session, LineWriter& writer)
        : session_(session), writer_(writer), thread_([this] { run(); }) {}
    ~CallThread() {
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
        }
        wake_.notify_one();
    }

    void push(QueuedCall call) {
        {
            const std::lock_guard lock(mutex_);
            waiting_.push_back(std::move(call));
        }
        wake_.notify_one();
    }

  private:
    void run() {
        for (;;) {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return ended_ || !waiting_.empty(); });
            if (waiting_.empty()) return;
            QueuedCall call = std::move(waiting_.front());
            waiting_.pop_front();
            lock.unlock();

            RequestLink link{.stop = call.entry ? call.entry->token() : std::stop_token(),
                             .notify = [this](const json& notice) { writer_.write(notice); }};
            try {
                if (const std::optional<json> reply =
                        handle_mcp_message(session_, call.message, link))
                    writer_.write(*reply);
            } catch (const std::bad_alloc&) {
                answer_out_of_memory(writer_, call.message);
            }
        }
    }

    McpSession& session_;
    LineWriter& writer_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<QueuedCall> waiting_;
    bool ended_ = false;
    std::jthread thread_;  // last: it starts once the rest is made, and is joined first
};

// Answers one non-blank line on the reading thread, or hands a tool call to the call thread; a
// cancellation asks the stop of the call it names, waiting or running. `memory` is what reading
// the line was given, none when no room came for it (and the line was dropped as it was read).
void take_line(const InputLine& line,
               std::expected<MemoryBudget::Reservation, MemoryBudget::Refusal>& memory,
               McpSession& session, LineWriter& writer, CallThread& calls,
               RunningRequests& running) {
    if (!memory) {
        return writer.write(
            error_reply(nullptr, invalid_request_code, memory_refusal_message(memory.error())));
    }
    if (line.too_long) return writer.write(parse_error_reply("the line is longer than 64 MiB"));
    if (!json_nesting_within(line.text, max_message_depth))
        return writer.write(parse_error_reply("the message nests deeper than 128 levels"));
    std::expected<json, RequestJsonError> read;
    try {
        read = read_request_json(line.text, *memory);
    } catch (const std::bad_alloc&) {
        return writer.write(out_of_memory_reply(nullptr));
    }
    if (!read) {
        const RequestJsonError& error = read.error();
        if (error.code == parse_error_code) return writer.write(parse_error_reply(error.message));
        return writer.write(error_reply(nullptr, error.code, error.message));
    }
    json& message = *read;
    // Anything but an object (a batch, say) is no message here, and would otherwise go unanswered.
    if (!message.is_object())
        return writer.write(error_reply(nullptr, invalid_request_code, not_one_message));
    if (const std::optional<json> id = cancelled_request_id(message))
        running.cancel(request_key({}, *id));
    if (is_tool_call(message)) {
        // The line's text goes as this one returns; its value waits with the call.
        memory->shrink_to(memory->bytes() - line.text.size());
        QueuedCall call{
            .memory = std::move(*memory), .message = std::move(message), .entry = std::nullopt};
        if (const auto id = call.message.find("id"); id != call.message.end())
            call.entry.emplace(running.enter(request_key({}, *id)));
        return calls.push(std::move(call));
    }
    // Only a tool call touches the session, so this answer never meets the running call's.
    try {
        if (const std::optional<json> reply = handle_mcp_message(session, message))
            writer.write(*reply);
    } catch (const std::bad_alloc&) {
        answer_out_of_memory(writer, message);
    }
}

// A private descriptor of standard output for the replies, after which descriptor 1 points at
// standard error; none when it can't be had, and descriptor 1 then carries the replies itself.
UniqueFd take_reply_stream() {
    std::fflush(stdout);
    UniqueFd replies(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
    if (replies) dup2(STDERR_FILENO, STDOUT_FILENO);
    return replies;
}

}  // namespace

void run_mcp_stdio(const std::optional<std::filesystem::path>& project) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, nullptr);

    const UniqueFd reply_stream = take_reply_stream();
    const int replies = reply_stream ? reply_stream.get() : STDOUT_FILENO;
    SessionStart start = new_mcp_session(project);
    if (start.read_error) fmt::print(stderr, "{}\n", *start.read_error);

    LineWriter writer(replies);
    RunningRequests running;
    {
        CallThread calls(start.session, writer);
        BoundedLineReader input(STDIN_FILENO);
        for (;;) {
            auto memory = request_memory_budget().reserve(
                request_reading_bytes(max_line_bytes),
                std::chrono::steady_clock::now() + line_memory_wait);
            const std::optional<InputLine> line = input.next(memory ? max_line_bytes : 0);
            if (!line) break;
            if (!line->too_long && is_blank(line->text)) continue;
            take_line(*line, memory, start.session, writer, calls, running);
            if (line->text.size() >= large_request_bytes) return_free_memory();
        }
    }
    close_card_engine();
}

}  // namespace tav
