/*
 * Runs the service on threads of the test process, so a test can talk to it over loopback HTTP and
 * also look at its request channel. Destruction asks for the shutdown over HTTP, then joins the
 * accept thread.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

#include "mcp/service/connection_channel.h"
#include "mcp/service/service_state.h"
#include "mcp/service/service_worker.h"
#include "platform/tcp_socket.h"
#include "tests/mcp/protocol/raw_http.h"

namespace tav::test {

// A service in this process: its workers and accept loop, stopped by POST /shutdown at the end.
class InProcessService {
  public:
    InProcessService(int workers, ServiceRouter router) {
        // Port 0 lets the system pick a free port, which the state holds before the workers start.
        auto listener = listen_loopback(0);
        EXPECT_TRUE(listener.has_value());
        listener_ = std::move(*listener);
        state_->port = socket_port(listener_.get());
        start_service_workers(workers, channels_, state_, router);
        accept_ = std::thread([this] { accept_connections(listener_.get(), *channels_, *state_); });
    }
    ~InProcessService() {
        EXPECT_EQ(raw_exchange(port(), http_request("POST", "/shutdown")).status, 200);
        // The accept thread uses the listener, channels and state through references, so it must
        // end before they are destroyed.
        accept_.join();
    }

    uint16_t port() const { return state_->port; }
    const ConnectionChannel& channel() const { return channels_->requests; }

  private:
    UniqueFd listener_;
    std::shared_ptr<ServiceState> state_ = std::make_shared<ServiceState>();
    std::shared_ptr<ServiceChannels> channels_ = std::make_shared<ServiceChannels>();
    std::thread accept_;
};

}  // namespace tav::test
