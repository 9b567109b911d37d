#include "mcp/mcp_stdio.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "cards/browser_session.h"
#include "mcp/catalogue/json_writer.h"
#include "mcp/mcp_message.h"
#include "mcp/mcp_session.h"
#include "platform/descriptors.h"
#include "platform/file_io.h"
#include "platform/json_nesting.h"

namespace tav {
namespace {

using nlohmann::json;

constexpr std::size_t max_line_bytes = std::size_t{64} << 20;  // before the line break
constexpr int max_message_depth = 128;
constexpr std::size_t read_chunk_bytes = std::size_t{64} << 10;
constexpr int parse_error_code = -32700;

struct InputLine {
    std::string text;  // empty when too long
    bool too_long = false;
};

// Lines of a descriptor, read in chunks. A line past the limit is dropped as it arrives and only
// marked, so no line ever holds more than the limit.
class BoundedLineReader {
  public:
    BoundedLineReader(int fd, std::size_t limit)
        : fd_(fd), limit_(limit), chunk_(read_chunk_bytes, '\0') {}

    // The next line, the last one also when no line break ends it; none at the end of the input
    // or once a read fails.
    std::optional<InputLine> next() {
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
                if (line.text.size() + taken > limit_) {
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
    std::size_t limit_;
    std::string chunk_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
};

bool is_blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

json parse_error_reply(std::string_view description) {
    return {
        {"error",
         {{"code", parse_error_code}, {"message", fmt::format("Parse error: {}", description)}}},
        {"id", nullptr},
        {"jsonrpc", "2.0"}};
}

// The reader's own description, without its "[json.exception.parse_error.N] " tag.
std::string_view parser_description(const json::exception& error) {
    std::string_view what = error.what();
    if (what.starts_with('[')) {
        const std::size_t tag_end = what.find("] ");
        if (tag_end != std::string_view::npos) what.remove_prefix(tag_end + 2);
    }
    return what;
}

// The reply to one non-blank line, or none.
std::optional<json> answer_line(McpSession& session, const InputLine& line) {
    if (line.too_long) return parse_error_reply("the line is longer than 64 MiB");
    if (!json_nesting_within(line.text, max_message_depth))
        return parse_error_reply("the message nests deeper than 128 levels");
    json message;
    try {
        message = json::parse(line.text);
    } catch (const json::exception& error) {
        return parse_error_reply(parser_description(error));
    }
    return handle_mcp_message(session, message);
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

    BoundedLineReader input(STDIN_FILENO, max_line_bytes);
    // Kept from reply to reply: a reply carrying a project summary runs past 100 KB.
    std::string reply_line;
    while (const std::optional<InputLine> line = input.next()) {
        if (!line->too_long && is_blank(line->text)) continue;
        const std::optional<json> reply = answer_line(start.session, *line);
        if (!reply) continue;
        reply_line.clear();
        append_json(reply_line, *reply, -1);
        reply_line += '\n';
        write_all(replies, reply_line);
    }
    close_card_engine();
}

}  // namespace tav
