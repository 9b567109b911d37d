/*
 * Turns one parsed HTTP request into a reply by comparing its exact method and path, working on
 * the state that the service's threads share. MCP posts go on to handle_mcp_http; the other routes
 * are answered here, from the session table, the status report and the stop flag. The functions
 * here that touch the table take its lock themselves and, when that lock is broken, act as if the
 * table were empty.
 */
#include "mcp/service/service_routes.h"

#include <unistd.h>

#include <chrono>
#include <string>

#include <fmt/core.h>

#include "base/version.h"
#include "mcp/service/mcp_http.h"
#include "mcp/tools/status_report.h"

namespace tav {
namespace {

std::string routes_mcp_address(uint16_t port) {
    return fmt::format("http://127.0.0.1:{}/mcp", port);
}

void remove_named_session(const HttpRequest& request, ServiceState& state) {
    const auto id = request.headers.find("mcp-session-id");
    if (id == request.headers.end()) return;
    // Taken out under the table's lock, let go after it: a request still running holds its own
    // share of the session.
    std::shared_ptr<LockedSession> removed;
    // Declared after `removed`, so it is destroyed first: the table is unlocked before what may be
    // the session's last share is dropped. Swapped, the session's destructor could run under the
    // table's lock.
    PoisonableMutex::Guard table(state.sessions_lock);
    if (table.broken()) return;
    const auto slot = state.sessions.find(id->second);
    if (slot == state.sessions.end()) return;
    removed = std::move(slot->second.session);
    state.sessions.erase(slot);
}

}  // namespace

std::size_t session_count(ServiceState& state) {
    PoisonableMutex::Guard table(state.sessions_lock);
    return table.broken() ? 0 : state.sessions.size();
}

nlohmann::json health_report(ServiceState& state) {
    nlohmann::json health = status_report();
    health["pid"] = ::getpid();
    health["uptime_secs"] = std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::steady_clock::now() - state.started)
                                .count();
    health["sessions"] = session_count(state);
    health["mcp"] = routes_mcp_address(state.port);
    return health;
}

HttpReply route_service_request(const HttpRequest& request, ServiceState& state) {
    const std::string_view method = request.method;
    const std::string_view path = request.path;
    if (path == "/mcp") {
        if (method == "POST") return handle_mcp_http(request, state);
        if (method == "DELETE") {
            remove_named_session(request, state);
            return {.status = 204, .headers = {}, .body = {}};
        }
        // Any other method on /mcp, PUT for example, matches nothing below and ends in the 404.
        if (method == "GET")
            return {.status = 405, .headers = {{"Allow", "POST, DELETE"}}, .body = {}};
    }
    if (method == "POST" && path == "/shutdown") {
        // Set before the reply is returned: the worker checks the flag after writing that reply,
        // and then wakes the accept loop.
        state.stop.store(true);
        return json_http_reply(200, {{"stopping", true}});
    }
    if (method == "GET" && path == "/health") return json_http_reply(200, health_report(state));
    if (method == "GET" && path == "/") {
        return {.status = 200,
                .headers = {{"Content-Type", "text/plain; charset=utf-8"}},
                .body = fmt::format("{} {} service. MCP endpoint: {}\n", program_display_name,
                                    program_version, routes_mcp_address(state.port))};
    }
    return json_http_reply(404, {{"error", "Not found"}});
}

}  // namespace tav
