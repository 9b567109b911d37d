#pragma once

#include <cstddef>
#include <memory>

#include "mcp/service/connection_channel.h"
#include "mcp/service/service_state.h"

namespace tav {

inline constexpr int service_worker_count = 6;
// The most accepted connections that have sent nothing yet, kept by the accept loop.
inline constexpr std::size_t quiet_connection_limit = 64;

// What answers a request that passed the checks; route_service_request but in tests.
using ServiceRouter = HttpReply (*)(const HttpRequest&, ServiceState&);

// The connections the accept loop hands on: GET /health and POST /shutdown to the control path,
// every other request to the workers.
struct ServiceChannels {
    ConnectionChannel requests;
    ConnectionChannel control;
};

// One worker's life: takes connections from the channel one at a time until it is closed and
// empty. For each: the request is read within the bounds of read_http_request (else the
// connection closes with no reply), a request that is not local gets 403, and any other is
// routed; the reply is written within reply_wait_limit for each wait and reply_total_limit in all
// (else it is given up and the connection closed), unless the route streamed it itself. While
// `stop` is set, every reply is followed by a wake-up connection to the service's own port, so the
// accept loop sees it. Before the close our side is shut and the client's leftovers are drained
// for a moment, so that the reply is not lost to a reset. A fault while serving a request (outside
// a tool call, which has its own rule) is reported, its connection is closed with no reply, and
// the worker goes on.
void service_worker(std::shared_ptr<ServiceChannels> channels, std::shared_ptr<ServiceState> state,
                    ServiceRouter router);

// The control path's one thread: serves the connections of the control channel as a worker does,
// but each request must come whole within a second and its reply go out within a second, so
// /health and /shutdown are answered whatever the workers do.
void control_worker(std::shared_ptr<ServiceChannels> channels, std::shared_ptr<ServiceState> state,
                    ServiceRouter router);

// Starts `count` detached worker threads and the control path's detached thread.
void start_service_workers(int count, const std::shared_ptr<ServiceChannels>& channels,
                           const std::shared_ptr<ServiceState>& state, ServiceRouter router);

// The accept loop, which never waits on any one connection: the peer of each accepted connection
// must be a program of the user running the service, else the connection is closed at once,
// unanswered. The others are kept until their first bytes (or their end) come and then handed on:
// to the control channel when those bytes are a GET /health or POST /shutdown request line, else
// to the workers'. One that stays quiet for request_wait_limit is closed, and past
// quiet_connection_limit quiet ones the one kept longest is closed. Runs until `stop` is seen
// after a wake-up (that connection is closed unserved); a failed accept is passed over. Closes the
// channels, and every connection still kept, when it ends.
void accept_connections(int listener, ServiceChannels& channels, const ServiceState& state);

}  // namespace tav
