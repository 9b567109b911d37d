#include "mcp/protocol/http_reply_writer.h"

#include <fmt/core.h>

namespace tav {

std::string_view reason_phrase(uint16_t status) {
    switch (status) {
        case 200:
            return "OK";
        case 202:
            return "Accepted";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        default:
            return "Error";
    }
}

void format_http_reply(const HttpReply& reply, std::string& bytes) {
    bytes.clear();
    fmt::format_to(std::back_inserter(bytes),
                   "HTTP/1.1 {} {}\r\nContent-Length: {}\r\nConnection: close\r\n", reply.status,
                   reason_phrase(reply.status), reply.body.size());
    for (const auto& [name, value] : reply.headers)
        fmt::format_to(std::back_inserter(bytes), "{}: {}\r\n", name, value);
    bytes += "\r\n";
    bytes += reply.body;
}

}  // namespace tav
