#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tav {

// A minimal HTTP/1.1 client for the agents' service on this machine, at `port`: connects
// within 0.4 s, sends the request with an empty body, and reads until the service closes the
// connection, a read fails or `read_timeout` has passed since sending (then what came is kept).
// Gives the body (everything after the header block; empty without one) with broken UTF-8
// replaced; the status line is not looked at. A failed connection or send gives the system's
// sentence; a port whose listener is not this user's gives "Something else is using the port."
// and nothing is sent.
std::expected<std::string, std::string> local_http_request(uint16_t port, std::string_view method,
                                                           std::string_view path,
                                                           std::chrono::seconds read_timeout);

// Asks GET /health of the service at `port` (callers pass service_port() unless they probe a
// port of their own): its JSON object when it is Tavrolin's own service ("app" is
// "Tavrolin"); otherwise why not: the connection's or the JSON reader's error, or "Something else
// is using the port." for another user's listener or for JSON from another program.
std::expected<nlohmann::json, std::string> probe_service(uint16_t port);

}  // namespace tav
