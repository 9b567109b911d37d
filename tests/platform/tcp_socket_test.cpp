#include "platform/tcp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <thread>

#include <gtest/gtest.h>

namespace tav {
namespace {

using namespace std::chrono_literals;

struct Pair {
    UniqueFd listener;
    UniqueFd client;
    UniqueFd server;
};

Pair connected_pair() {
    Pair pair;
    auto listener = listen_loopback(0);
    EXPECT_TRUE(listener.has_value());
    pair.listener = std::move(*listener);
    auto client = connect_loopback(socket_port(pair.listener.get()), 400ms);
    EXPECT_TRUE(client.has_value());
    pair.client = std::move(*client);
    auto server = accept_connection(pair.listener.get());
    EXPECT_TRUE(server.has_value());
    pair.server = std::move(*server);
    return pair;
}

TEST(TcpSocket, PortZeroListensOnARealPortThatAcceptsAndCarriesBytes) {
    Pair pair = connected_pair();
    EXPECT_NE(socket_port(pair.listener.get()), 0);
    ASSERT_TRUE(send_all(pair.client.get(), "hello").has_value());
    std::array<char, 16> buffer;
    const Received got =
        receive_some(pair.server.get(), buffer, std::chrono::steady_clock::now() + 2s);
    ASSERT_EQ(got.end, ReceiveEnd::data);
    EXPECT_EQ(std::string_view(buffer.data(), got.size), "hello");
}

TEST(TcpSocket, AListenerIsOn127001WithReuseAddressAndNeverReusePort) {
    auto listener = listen_loopback(0);
    ASSERT_TRUE(listener.has_value());
    sockaddr_in bound{};
    socklen_t size = sizeof bound;
    ASSERT_EQ(::getsockname(listener->get(), reinterpret_cast<sockaddr*>(&bound), &size), 0);
    EXPECT_EQ(ntohl(bound.sin_addr.s_addr), INADDR_LOOPBACK);
    const auto option = [&](int name) {
        int value = -1;
        socklen_t length = sizeof value;
        ::getsockopt(listener->get(), SOL_SOCKET, name, &value, &length);
        return value;
    };
    EXPECT_NE(option(SO_REUSEADDR), 0);
    EXPECT_EQ(option(SO_REUSEPORT), 0);
}

TEST(TcpSocket, AReceiveEndsAtTheDeadlineOrWhenThePeerCloses) {
    Pair pair = connected_pair();
    std::array<char, 16> buffer;
    const auto start = std::chrono::steady_clock::now();
    const Received idle = receive_some(pair.server.get(), buffer, start + 150ms);
    EXPECT_EQ(idle.end, ReceiveEnd::timed_out);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);

    pair.client.reset();
    const Received closed =
        receive_some(pair.server.get(), buffer, std::chrono::steady_clock::now() + 2s);
    EXPECT_EQ(closed.end, ReceiveEnd::closed);
}

TEST(TcpSocket, SendingToAClosedPeerFailsWithoutASignal) {
    Pair pair = connected_pair();
    pair.client.reset();
    const std::string large(1 << 20, 'x');
    std::expected<void, int> sent;
    // The first send may still land in the kernel's buffers; a later one meets the reset.
    for (int i = 0; i < 50 && sent.has_value(); ++i) {
        sent = send_all(pair.server.get(), large);
        if (sent.has_value()) std::this_thread::sleep_for(10ms);
    }
    ASSERT_FALSE(sent.has_value());
    EXPECT_TRUE(sent.error() == EPIPE || sent.error() == ECONNRESET) << sent.error();
}

// A peer that never reads: the buffers fill, then a send takes nothing and waits no longer than
// its deadline (not at all once it has passed), and it fails once the peer has gone.
TEST(TcpSocket, ASendToAPeerThatDoesntReadEndsAtItsDeadline) {
    Pair pair = connected_pair();
    const std::string large(1 << 20, 'x');
    std::size_t taken = 0;
    Sent sent{SendEnd::sent};
    for (int i = 0; i < 1000 && sent.end == SendEnd::sent; ++i) {
        sent = send_some(pair.server.get(), large, std::chrono::steady_clock::now());
        taken += sent.size;
    }
    ASSERT_EQ(sent.end, SendEnd::timed_out);
    EXPECT_GT(taken, 0u);

    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(send_some(pair.server.get(), large, start - 1s).end, SendEnd::timed_out);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 50ms);
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(send_some(pair.server.get(), large, start + 150ms).end, SendEnd::timed_out);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 150ms);

    pair.client.reset();
    Sent after_close{SendEnd::sent};
    // What the peer held is dropped with a reset; a send after it fails.
    for (int i = 0; i < 50 && after_close.end != SendEnd::failed; ++i)
        after_close = send_some(pair.server.get(), large, std::chrono::steady_clock::now() + 100ms);
    EXPECT_EQ(after_close.end, SendEnd::failed);
}

TEST(TcpSocket, ConnectingToAPortNobodyListensOnGivesTheSystemsSentence) {
    uint16_t port = 0;
    {
        auto listener = listen_loopback(0);
        ASSERT_TRUE(listener.has_value());
        port = socket_port(listener->get());
    }
    const auto connection = connect_loopback(port, 400ms);
    ASSERT_FALSE(connection.has_value());
    EXPECT_EQ(connection.error(), "Connection refused");
}

TEST(TcpSocket, ABusyPortIsRefusedWithTheReason) {
    auto first = listen_loopback(0);
    ASSERT_TRUE(first.has_value());
    const auto second = listen_loopback(socket_port(first->get()));
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ(second.error(), "Address already in use");
}

}  // namespace
}  // namespace tav
