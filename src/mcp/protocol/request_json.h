#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "mcp/protocol/request_memory.h"

namespace tav {

// The most messages one batch (a JSON array of messages) may hold.
inline constexpr std::size_t max_batch_messages = 1000;

inline constexpr int parse_error_code = -32700;
inline constexpr int invalid_request_code = -32600;

// Why a request's text gives no value: a JSON-RPC error code and its sentence.
struct RequestJsonError {
    int code;             // parse_error_code for text that is not one JSON value
    std::string message;  // the parser's description, or why the request is refused
};

// The most memory that reading a request of `text_bytes` may take: the text itself, and its
// value's bound of 64 MiB and eight times the text.
std::size_t request_reading_bytes(std::size_t text_bytes);

// Reads the JSON text of one request (a message or a batch) into a value, refusing it while it is
// read, before the rest is built: a batch past 1000 messages ("A batch holds at most 1000
// messages."), and text whose values (with the reader's own buffers) would take more memory than
// 64 MiB and eight times its own size ("The request holds too many values to read."), both with
// invalid_request_code. Text that is not one JSON value gets parse_error_code with the parser's
// description (without its "[json.exception...]" tag). A value left part-built (refused, or out
// of memory, which is thrown on) is freed without allocating. `memory`, which holds
// request_reading_bytes of the text, then holds only the text and what the value takes. Nesting
// is not limited here: the caller checks it first (freeing goes one call deep for each level).
std::expected<nlohmann::json, RequestJsonError> read_request_json(
    std::string_view text, MemoryBudget::Reservation& memory);

}  // namespace tav
