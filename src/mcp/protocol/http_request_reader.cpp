/*
 * Reads one HTTP request from a socket, first the header block and then the body. Bytes collect in
 * the caller's buffer until the blank line is found; the block is then parsed, the body's length
 * checked and memory reserved before any more is received. Each receive gets its deadline from
 * next_wait_deadline, so a steady trickle of bytes can't stretch the total time.
 */
#include "mcp/protocol/http_request_reader.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>

#include "mcp/protocol/request_json.h"
#include "platform/tcp_socket.h"
#include "platform/unicode.h"

namespace tav {

std::atomic<std::chrono::milliseconds> request_wait_limit{std::chrono::seconds(30)};
std::atomic<std::chrono::milliseconds> request_total_limit{std::chrono::seconds(60)};

namespace {

constexpr std::size_t request_receive_bytes = 8192;
constexpr std::string_view request_header_end = "\r\n\r\n";

// The first line of `rest`, taken off it; lines end at LF, a CR before it dropped.
std::string_view take_header_line(std::string_view& rest) {
    const std::size_t line_break = rest.find('\n');
    std::string_view line = rest.substr(0, line_break);
    rest = line_break == std::string_view::npos ? std::string_view() : rest.substr(line_break + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

// Splits the header block into the request's method, path and headers; false for an empty block
// or a request line of fewer than two words.
bool parse_header_block(std::string_view raw, HttpRequest& request) {
    if (raw.empty()) return false;
    // `rest` and the words are views into this copy, so it has to outlive the parsing; the request
    // stores strings of its own.
    const std::string block = to_valid_utf8(raw);
    std::string_view rest = block;
    const std::vector<std::string_view> words = split_at_white_space(take_header_line(rest));
    if (words.size() < 2) return false;
    request.method = words[0];
    // "/mcp?x=1" gives "/mcp"; without a question mark the whole word is kept.
    request.path = words[1].substr(0, words[1].find('?'));
    while (!rest.empty()) {
        const std::string_view line = take_header_line(rest);
        const std::size_t colon = line.find(':');
        // A line without a colon is skipped and doesn't fail the request.
        if (colon == std::string_view::npos) continue;
        request.headers.insert_or_assign(to_lower(trim(line.substr(0, colon))),
                                         std::string(trim(line.substr(colon + 1))));
    }
    return true;
}

}  // namespace

std::chrono::steady_clock::time_point next_wait_deadline(
    std::chrono::steady_clock::time_point taken) {
    // With limits of 30 and 60 s, a wait begun 10 s after `taken` may last until 40 s, one begun
    // at 45 s only until 60 s.
    return std::min(std::chrono::steady_clock::now() + request_wait_limit.load(),
                    taken + request_total_limit.load());
}

std::uint64_t content_length_value(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return 0;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return 0;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, since unsigned arithmetic would wrap silently.
        // 18446744073709551615 still passes, while the same number ending in 6 reads as 0.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return 0;
        value = value * 10 + digit;
    }
    return value;
}

std::optional<HttpRequest> read_http_request(int connection,
                                             std::chrono::steady_clock::time_point taken,
                                             std::string& buffer) {
    buffer.clear();
    std::size_t block_end = std::string::npos;
    while (block_end == std::string::npos) {
        // Checked only after a search has failed, so a block whose end arrives in the very last
        // allowed bytes is still accepted.
        if (buffer.size() >= max_header_bytes) return std::nullopt;
        const std::size_t old_size = buffer.size();
        // Never receives past the bound: the block is looked for in the first 65,537 bytes only.
        buffer.resize(old_size + std::min(request_receive_bytes, max_header_bytes - old_size));
        const Received got = receive_some(connection, std::span(buffer).subspan(old_size),
                                          next_wait_deadline(taken));
        // Cuts off the unfilled part, so the search sees only received bytes.
        buffer.resize(old_size + got.size);
        if (got.end != ReceiveEnd::data) return std::nullopt;
        // The four-byte end may be split between two receives, so the search steps back three
        // bytes: "\r\n\r" may have ended the last piece and "\n" begun this one.
        block_end = buffer.find(request_header_end, old_size < 3 ? 0 : old_size - 3);
    }

    HttpRequest request;
    if (!parse_header_block(std::string_view(buffer).substr(0, block_end), request))
        return std::nullopt;
    const auto length_header = request.headers.find("content-length");
    const std::uint64_t length =
        length_header == request.headers.end() ? 0 : content_length_value(length_header->second);
    // Refused before reserving, so an oversized length never reaches the memory budget.
    if (length > max_body_bytes) return std::nullopt;
    if (length > 0) {
        // Taken at once or not at all: a request waiting for room would hold a worker that a
        // small request needs.
        auto memory = request_memory_budget().reserve(request_reading_bytes(length),
                                                      std::chrono::steady_clock::now());
        if (!memory) {
            request.memory_refused = memory.error();
            return request;
        }
        // The reservation moves into the request and so lasts as long as the body it covers.
        request.memory = std::move(*memory);
        request.body.reserve(length);
    }

    // The last header receive may have brought the start of the body along. If 14 bytes follow the
    // block and the length is 10, the final four are dropped.
    const std::string_view early =
        std::string_view(buffer).substr(block_end + request_header_end.size());
    request.body.assign(early.substr(0, length));
    std::array<char, request_receive_bytes> piece;
    while (request.body.size() < length) {
        // Never asks for more than is missing: a body of 10,000 bytes with none received early
        // takes at most 8,192 and then at most 1,808.
        const std::size_t wanted =
            std::min<std::uint64_t>(piece.size(), length - request.body.size());
        const Received got =
            receive_some(connection, std::span(piece).first(wanted), next_wait_deadline(taken));
        // A peer that closes here still gets its shortened body accepted, whereas a timeout or
        // failure drops the request.
        if (got.end == ReceiveEnd::closed) break;
        if (got.end != ReceiveEnd::data) return std::nullopt;
        request.body.append(piece.data(), got.size);
    }
    return request;
}

}  // namespace tav
