/*
 * Sends one HTTP request to a port on this machine and judges from the answer whether the wanted
 * service is there. local_http_request opens a connection of its own for each call and checks who
 * owns the listener before it writes anything; probe_service builds on it and then looks at the
 * JSON it got. A failed connection, send or parse comes back as text in the error side of the
 * result.
 */
#include "mcp/protocol/service_probe.h"

#include <unistd.h>

#include <fmt/core.h>

#include "platform/errno_text.h"
#include "platform/peer_user.h"
#include "platform/tcp_socket.h"
#include "platform/unicode.h"

namespace tav {
namespace {

constexpr auto service_connect_timeout = std::chrono::milliseconds(400);
constexpr auto probe_read_timeout = std::chrono::seconds(2);
constexpr std::string_view port_held_elsewhere = "Something else is using the port.";

// Whether the socket listening at the port is one of this user's: another user's program may
// answer as the service does, and must never be taken for it.
bool listener_is_ours(uint16_t port) {
    const auto uid = listener_user(port);
    // With no uid found the answer is false, so a listener of unknown owner is refused like
    // another user's.
    return uid && *uid == ::getuid();
}

}  // namespace

std::expected<std::string, std::string> local_http_request(uint16_t port, std::string_view method,
                                                           std::string_view path,
                                                           std::chrono::seconds read_timeout) {
    auto connection = connect_loopback(port, service_connect_timeout);
    if (!connection) return std::unexpected(connection.error());
    if (!listener_is_ours(port)) return std::unexpected(std::string(port_held_elsewhere));
    const std::string request = fmt::format(
        "{} {} HTTP/1.1\r\nHost: 127.0.0.1:{}\r\nContent-Length: 0\r\n"
        "Connection: close\r\n\r\n",
        method, path, port);
    if (auto sent = send_all(connection->get(), request); !sent) {
        return std::unexpected(errno_text(sent.error()));
    }
    // One fixed moment for the whole answer, so time spent on early reads is not given back to
    // later ones.
    const auto deadline = std::chrono::steady_clock::now() + read_timeout;
    std::string answer;
    receive_until_closed(connection->get(), answer, deadline);
    const auto body = answer.find("\r\n\r\n");
    // An answer cut off inside its headers also ends here as an empty success; probe_service then
    // gets a parse error from the empty text.
    if (body == std::string::npos) return std::string();
    // The 4 skips the blank line's own characters: in "HTTP/1.1 200 OK\r\n\r\n{}" the find gives
    // 15 and the body starts at 19.
    return to_valid_utf8(std::string_view(answer).substr(body + 4));
}

std::expected<nlohmann::json, std::string> probe_service(uint16_t port) {
    auto body = local_http_request(port, "GET", "/health", probe_read_timeout);
    if (!body) return std::unexpected(body.error());
    nlohmann::json health;
    try {
        health = nlohmann::json::parse(*body);
    } catch (const nlohmann::json::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
    // A health value that is an array, a number or the like takes end(), so the test below refuses
    // it just as it does an object without "app".
    const auto app = health.is_object() ? health.find("app") : health.end();
    if (app == health.end() || *app != "Tavrolin") {
        return std::unexpected(std::string(port_held_elsewhere));
    }
    return health;
}

}  // namespace tav
