#pragma once

// A loopback port for a test's own server or service.
#include <cstdint>

#include <gtest/gtest.h>

#include "platform/tcp_socket.h"

namespace tav::test {

// A loopback port that was free a moment ago: listened on with port 0, read back and closed.
inline uint16_t free_loopback_port() {
    const auto listener = listen_loopback(0);
    EXPECT_TRUE(listener.has_value()) << listener.error();
    return listener ? socket_port(listener->get()) : 0;
}

}  // namespace tav::test
