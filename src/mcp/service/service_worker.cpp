#include "mcp/service/service_worker.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <exception>
#include <span>
#include <string>
#include <thread>
#include <utility>

#include "mcp/protocol/http_reply_writer.h"
#include "mcp/protocol/http_request_reader.h"
#include "mcp/protocol/request_locality.h"
#include "mcp/service/mcp_http.h"
#include "platform/free_memory.h"
#include "platform/peer_user.h"
#include "platform/tcp_socket.h"
#include "process/crash_report.h"

namespace tav {
namespace {

using WorkerClock = std::chrono::steady_clock;

constexpr auto wake_up_connect_timeout = std::chrono::milliseconds(400);
constexpr auto reply_drain_limit = std::chrono::seconds(1);
constexpr auto failed_accept_pause = std::chrono::milliseconds(10);
// The longest a control request may take to come whole, and its reply to go out.
constexpr auto control_request_limit = std::chrono::seconds(1);

// What a worker keeps from request to request.
struct WorkerBuffers {
    std::string request;
    std::string reply;
};

// Connections of the service's user that were accepted but have sent nothing yet, oldest first.
// The accept loop keeps them until their first bytes come, so that an idle connection never holds
// a worker.
struct QuietConnections {
    struct Held {
        UniqueFd connection;
        WorkerClock::time_point since;
    };
    std::array<Held, quiet_connection_limit> held;
    std::size_t count = 0;

    // Drops the entries for which `gone(i)` is true (closing those still open); the rest keep
    // their order.
    template <typename Gone>
    void remove_if(Gone gone) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (gone(i)) {
                held[i].connection.reset();
            } else {
                if (kept != i) held[kept] = std::move(held[i]);
                ++kept;
            }
        }
        count = kept;
    }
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

// How long a path gives each request.
enum class ServingPath : uint8_t { worker, control };

void serve_connection(int connection, ServiceState& state, ServiceRouter router,
                      WorkerBuffers& buffers, ServingPath path) {
    const bool control = path == ServingPath::control;
    // The control path reads as if its connection was taken long ago, so the whole request (and
    // the drain) gets control_request_limit at most.
    const WorkerClock::time_point taken =
        control ? WorkerClock::now() - request_total_limit.load() + control_request_limit
                : WorkerClock::now();
    std::optional<HttpRequest> request = read_http_request(connection, taken, buffers.request);
    if (!request) return;
    request->connection = connection;
    const std::size_t body_bytes = request->body.size();
    HttpReply reply =
        request_is_local(*request)
            ? router(*request, state)
            : json_http_reply(403,
                              {{"error", "Only local programs can use the Tavrolin service."}});
    if (!reply.streamed) {
        format_http_reply(reply, buffers.reply);
        (void)write_reply_bytes(
            connection, buffers.reply,
            control ? WorkerClock::now() + control_request_limit : reply_deadline());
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

void serve_channel(ConnectionChannel& channel, ServiceState& state, ServiceRouter router,
                   ServingPath path) {
    WorkerBuffers buffers;
    while (std::optional<UniqueFd> connection = channel.receive()) {
        try {
            serve_connection(connection->get(), state, router, buffers, path);
        } catch (...) {
            report_caught_exception(std::current_exception());
        }
    }
}

// Whether the connection's first bytes, as far as they came, open a GET /health or POST /shutdown
// request line; peeked, so the reader still reads them.
bool asks_control(int connection) {
    std::array<char, 16> first;
    const ssize_t got = ::recv(connection, first.data(), first.size(), MSG_PEEK | MSG_DONTWAIT);
    if (got <= 0) return false;
    const std::string_view seen(first.data(), static_cast<std::size_t>(got));
    for (const std::string_view line : {"GET /health", "POST /shutdown"}) {
        if (seen.size() > line.size() && seen.starts_with(line) &&
            (seen[line.size()] == ' ' || seen[line.size()] == '?'))
            return true;
    }
    return false;
}

// Closes the quiet connections that have waited as long as a request may wait for its next
// bytes; gives poll's time-out until the next one has (-1, none, when none is kept).
int close_quiet_past_limit(QuietConnections& quiet, WorkerClock::time_point now) {
    const auto limit = request_wait_limit.load();
    quiet.remove_if([&](std::size_t i) { return now - quiet.held[i].since >= limit; });
    if (quiet.count == 0) return -1;
    return static_cast<int>(
        std::chrono::ceil<std::chrono::milliseconds>(quiet.held[0].since + limit - now).count());
}

// Keeps a new quiet connection, closing the one kept longest when the limit is reached.
void keep_quiet(QuietConnections& quiet, UniqueFd connection, WorkerClock::time_point now) {
    if (quiet.count == quiet.held.size()) quiet.remove_if([](std::size_t i) { return i == 0; });
    quiet.held[quiet.count++] = {std::move(connection), now};
}

// Hands each quiet connection that poll saw stir (bytes, their end or an error) to the control path
// or the workers; false once a channel is closed.
bool hand_over_stirred(QuietConnections& quiet, std::span<const pollfd> polls,
                       ServiceChannels& channels) {
    bool open = true;
    quiet.remove_if([&](std::size_t i) {
        if (polls[i].revents == 0) return false;
        UniqueFd& connection = quiet.held[i].connection;
        ConnectionChannel& channel =
            asks_control(connection.get()) ? channels.control : channels.requests;
        open = open && channel.send(std::move(connection));
        return true;
    });
    return open;
}

}  // namespace

void service_worker(std::shared_ptr<ServiceChannels> channels, std::shared_ptr<ServiceState> state,
                    ServiceRouter router) {
    serve_channel(channels->requests, *state, router, ServingPath::worker);
}

void control_worker(std::shared_ptr<ServiceChannels> channels, std::shared_ptr<ServiceState> state,
                    ServiceRouter router) {
    serve_channel(channels->control, *state, router, ServingPath::control);
}

void start_service_workers(int count, const std::shared_ptr<ServiceChannels>& channels,
                           const std::shared_ptr<ServiceState>& state, ServiceRouter router) {
    for (int i = 0; i < count; ++i)
        std::thread(service_worker, channels, state, router).detach();
    std::thread(control_worker, channels, state, router).detach();
}

void accept_connections(int listener, ServiceChannels& channels, const ServiceState& state) {
    QuietConnections quiet;
    // The listener's entry, then one for each quiet connection in the order kept.
    std::array<pollfd, quiet_connection_limit + 1> polls;
    for (;;) {
        const int wait_ms = close_quiet_past_limit(quiet, WorkerClock::now());
        polls[0] = {listener, POLLIN, 0};
        for (std::size_t i = 0; i < quiet.count; ++i)
            polls[i + 1] = {quiet.held[i].connection.get(), POLLIN, 0};
        if (::poll(polls.data(), quiet.count + 1, wait_ms) < 0) {
            if (errno != EINTR) std::this_thread::sleep_for(failed_accept_pause);
            continue;
        }
        if (!hand_over_stirred(quiet, std::span(polls).subspan(1, quiet.count), channels)) break;
        if (polls[0].revents == 0) continue;
        auto connection = accept_connection(listener);
        if (state.stop.load()) break;
        if (!connection) {
            // Out of descriptors, say: the connection stays in the backlog, so don't spin on it.
            std::this_thread::sleep_for(failed_accept_pause);
            continue;
        }
        // Another user's program is closed here, unanswered, before it costs a worker anything.
        if (!peer_is_service_user(connection->get())) continue;
        keep_quiet(quiet, std::move(*connection), WorkerClock::now());
    }
    channels.requests.close();
    channels.control.close();
}

}  // namespace tav
