#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "mcp/protocol/http_message.h"

namespace tav {

// The reason phrase of a status: 200 "OK", 202 "Accepted", 204 "No Content", 400 "Bad Request",
// 403 "Forbidden", 404 "Not Found", 405 "Method Not Allowed", any other "Error".
std::string_view reason_phrase(uint16_t status);

// The whole reply as sent: the status line, Content-Length, "Connection: close", the reply's own
// headers in order, an empty line and the body. `bytes` is replaced.
void format_http_reply(const HttpReply& reply, std::string& bytes);

}  // namespace tav
