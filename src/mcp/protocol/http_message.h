#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/text_hash.h"
#include "mcp/protocol/request_memory.h"

namespace tav {

// One HTTP request as a service worker read it.
struct HttpRequest {
    std::string method;  // the request line's first word, as sent
    std::string path;    // its second word up to the first "?"
    // Names trimmed and lower-cased, values trimmed; a later header replaces an earlier one.
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> headers;
    std::string body;     // cut to the announced length
    int connection = -1;  // the connection it came on, for a reply streamed while it is made
    // The share of the requests' memory budget that reading the body takes, held until the
    // request is done; when none could be had the body is left unread and `memory_refused` says
    // why.
    // Mutable: shrinking it once the body is read changes nothing of the request itself.
    mutable MemoryBudget::Reservation memory{};
    std::optional<MemoryBudget::Refusal> memory_refused{};
};

// One reply. The writer adds Content-Length and Connection itself; routes never list them.
struct HttpReply {
    uint16_t status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool streamed = false;  // the route has written the whole reply to the connection itself
};

}  // namespace tav
