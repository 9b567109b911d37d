#include "mcp/service_worker.h"

#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <exception>
#include <string>
#include <thread>
#include <utility>

#include "cli/crash_report.h"
#include "mcp/http_reply_writer.h"
#include "mcp/http_request_reader.h"
#include "mcp/mcp_http.h"
#include "mcp/request_locality.h"
#include "platform/free_memory.h"
#include "platform/peer_user.h"
#include "platform/tcp_socket.h"

namespace tav {
namespace {

using WorkerClock = std::chrono::steady_clock;

constexpr auto wake_up_connect_timeout = std::chrono::milliseconds(400);
constexpr auto reply_drain_limit = std::chrono::seconds(1);
constexpr auto failed_accept_pause = std::chrono::milliseconds(10);

// What a worker keeps from request to request.
struct WorkerBuffers {
    std::string request;
    std::string reply;
};

bool peer_is_service_user(int connection) {
    const auto uid = peer_user(connection);
    return uid && *uid == ::getuid();
}

// Shuts our side, then reads and drops what the client still sends until it closes, for at most
// a moment and never past the request's bounds: closing with unread bytes would send a reset,
// which can destroy the reply before the client reads it.
void drain_before_close(int connection, WorkerClock::time_point taken) {
    ::shutdown(connection, SHUT_WR);
    const auto deadline =
        std::min(next_wait_deadline(taken), WorkerClock::now() + reply_drain_limit);
    std::array<char, 8192> dropped;
    while (receive_some(connection, dropped, deadline).end == ReceiveEnd::data) {
    }
}

// Opens and at once closes a connection to the service's own port, so that the accept loop,
// waiting in accept, wakes and sees `stop`.
void wake_accept_loop(uint16_t port) {
    (void)connect_loopback(port, wake_up_connect_timeout);
}

void serve_connection(int connection, ServiceState& state, ServiceRouter router,
                      WorkerBuffers& buffers) {
    const WorkerClock::time_point taken = WorkerClock::now();
    HttpReply reply;
    std::size_t body_bytes = 0;
    if (!peer_is_service_user(connection)) {
        reply = json_http_reply(
            403,
            {{"error", "Only programs of the user who started the Tavrolin service can use it."}});
    } else {
        std::optional<HttpRequest> request = read_http_request(connection, taken, buffers.request);
        if (!request) return;
        request->connection = connection;
        body_bytes = request->body.size();
        reply = request_is_local(*request)
                    ? router(*request, state)
                    : json_http_reply(
                          403, {{"error", "Only local programs can use the Tavrolin service."}});
    }
    if (!reply.streamed) {
        format_http_reply(reply, buffers.reply);
        (void)send_all(connection, buffers.reply);
    }
    if (state.stop.load()) wake_accept_loop(state.port);
    drain_before_close(connection, taken);
    // What a large request or reply took goes back to the system, the kept reply buffer's too.
    if (body_bytes >= large_request_bytes || buffers.reply.size() >= large_request_bytes) {
        reply = {};
        std::string().swap(buffers.reply);
        return_free_memory();
    }
}

}  // namespace

void service_worker(std::shared_ptr<ConnectionChannel> channel, std::shared_ptr<ServiceState> state,
                    ServiceRouter router) {
    WorkerBuffers buffers;
    while (std::optional<UniqueFd> connection = channel->receive()) {
        try {
            serve_connection(connection->get(), *state, router, buffers);
        } catch (...) {
            report_caught_exception(std::current_exception());
        }
    }
}

void start_service_workers(int count, const std::shared_ptr<ConnectionChannel>& channel,
                           const std::shared_ptr<ServiceState>& state, ServiceRouter router) {
    for (int i = 0; i < count; ++i)
        std::thread(service_worker, channel, state, router).detach();
}

void accept_connections(int listener, ConnectionChannel& channel, const ServiceState& state) {
    for (;;) {
        auto connection = accept_connection(listener);
        if (state.stop.load()) break;
        if (!connection) {
            // Out of descriptors, say: the connection stays in the backlog, so don't spin on it.
            std::this_thread::sleep_for(failed_accept_pause);
            continue;
        }
        if (!channel.send(std::move(*connection))) break;
    }
    channel.close();
}

}  // namespace tav
