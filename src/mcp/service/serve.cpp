#include "mcp/service/serve.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

#include <fmt/core.h>

#include "cards/browser_session.h"
#include "mcp/protocol/service_probe.h"
#include "mcp/service/connection_channel.h"
#include "mcp/service/service_routes.h"
#include "mcp/service/service_state.h"
#include "mcp/service/service_worker.h"
#include "mcp/tools/status_report.h"
#include "model/service_port.h"
#include "platform/atomic_file.h"
#include "platform/child_process.h"
#include "platform/tcp_socket.h"
#include "process/signal_stop.h"

namespace tav {
namespace {

constexpr uint64_t service_card_engine_idle_secs = 900;

// The port after the first `--port`, when it reads as one; service_port() otherwise.
uint16_t serve_port_from_words(std::span<const std::string> words) {
    const auto option = std::ranges::find(words, "--port");
    if (option != words.end() && option + 1 != words.end()) {
        if (const std::optional<uint16_t> port = parse_port(*(option + 1))) return *port;
    }
    return service_port();
}

}  // namespace

int run_serve(std::span<const std::string> words) {
    const uint16_t chosen = serve_port_from_words(words);
    auto listener = listen_loopback(chosen);
    if (!listener) {
        if (probe_service(chosen)) {
            fmt::print(stderr,
                       "The Tavrolin service is already running at http://127.0.0.1:{}/mcp\n",
                       chosen);
            return 0;
        }
        fmt::print(stderr, "Port {} is busy ({}). Set TAVROLIN_PORT to use another one.\n", chosen,
                   listener.error());
        return 1;
    }
    // With port 0 the kernel picked one: every later use (the ready line, the health answer, the
    // wake-up connection) needs the real one.
    const uint16_t port = socket_port(listener->get());

    card_engine_idle_limit_secs.store(service_card_engine_idle_secs);
    serving_port.store(port);
    auto state = std::make_shared<ServiceState>();
    state->port = port;
    auto channels = std::make_shared<ServiceChannels>();
    start_service_workers(service_worker_count, channels, state, route_service_request);
    fmt::print(stderr, "Tavrolin service ready at http://127.0.0.1:{}/mcp\n", port);

    accept_connections(listener->get(), *channels, *state);
    // The port is free again before the slow part, so a restart can bind it at once.
    listener->reset();
    // Running calls end as a cancel ends them (and as Ctrl-C ends an export): their children
    // end, so nothing waits on one, and each call unwinds, its temporaries removed. Calls still
    // busy after the grace lose their temporaries here.
    state->running.cancel_all();
    end_child_processes();
    if (!state->running.wait_until_left(std::chrono::steady_clock::now() + stop_grace))
        remove_open_temporaries();
    close_card_engine();
    // The workers are detached and may be mid-request: end here rather than run the static
    // destructors under them.
    std::fflush(nullptr);
    std::_Exit(0);
}

}  // namespace tav
