/*
 * Finds the user id behind a loopback connection or a listening port and checks it over real
 * sockets. The usual pattern is to listen on port 0, connect, accept, and then ask about the
 * accepted end, so the peer in question is the client. Lookups are tried both in their plain form
 * and in the one that reads proc. Tests with a second user start a Python child under another uid
 * and are skipped unless run as root. A lookup with no answer must give an error, not a user.
 */
#include "platform/peer_user.h"

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/child_process.h"
#include "platform/tcp_socket.h"
#include "tests/platform/free_port.h"
#include "tests/platform/unprivileged_child.h"

namespace tav {
namespace {

using namespace std::chrono_literals;

TEST(PeerUser, AConnectionFromThisProcessBelongsToOurUserByNetlinkAndByProc) {
    auto listener = listen_loopback(0);
    ASSERT_TRUE(listener.has_value());
    // The kernel completes the handshake from the listener's backlog, so one thread can connect
    // first and accept afterwards.
    auto client = connect_loopback(socket_port(listener->get()), 400ms);
    ASSERT_TRUE(client.has_value());
    auto server = accept_connection(listener->get());
    ASSERT_TRUE(server.has_value());

    const auto by_netlink = peer_user(server->get());
    ASSERT_TRUE(by_netlink.has_value()) << by_netlink.error();
    EXPECT_EQ(*by_netlink, getuid());
    const auto by_proc = peer_user_from_proc(server->get());
    ASSERT_TRUE(by_proc.has_value()) << by_proc.error();
    EXPECT_EQ(*by_proc, getuid());
}

TEST(PeerUser, AClientOfAnotherUserIsSeenAsThatUser) {
    // Only root can start a child under another uid, and without a second uid the result could not
    // differ from our own.
    if (getuid() != 0) GTEST_SKIP() << "only root can run a client as uid 65534";
    auto listener = listen_loopback(0);
    ASSERT_TRUE(listener.has_value());
    const std::string port = std::to_string(socket_port(listener->get()));
    // The client connects and waits for us to close.
    auto client = ChildProcess::start(test::unprivileged_python(
        "import socket,sys; s=socket.create_connection(('127.0.0.1', int(sys.argv[1]))); s.recv(1)",
        {port}));
    ASSERT_TRUE(client.has_value()) << client.error();
    // The Python client may still be starting here, so the test relies on this accept to wait for
    // it.
    auto server = accept_connection(listener->get());
    ASSERT_TRUE(server.has_value());
    const auto by_netlink = peer_user(server->get());
    ASSERT_TRUE(by_netlink.has_value()) << by_netlink.error();
    EXPECT_EQ(*by_netlink, 65534U);
    const auto by_proc = peer_user_from_proc(server->get());
    ASSERT_TRUE(by_proc.has_value()) << by_proc.error();
    EXPECT_EQ(*by_proc, 65534U);
    // Closing our end makes the client's recv return, so it exits. Both lookups come before this,
    // while the client still holds its socket.
    server->reset();
    EXPECT_TRUE(client->wait_until({.at = ChildProcess::Clock::now() + 10s}));
}

TEST(PeerUser, AListenersOwnerIsFoundByItsPortAndNothingElseIs) {
    auto ours = listen_loopback(0);
    ASSERT_TRUE(ours.has_value());
    const uint16_t port = socket_port(ours->get());
    // Both functions go into one braced list, so they must keep the same signature for this to
    // compile.
    for (const auto& lookup : {listener_user, listener_user_from_proc}) {
        const auto owner = lookup(port);
        ASSERT_TRUE(owner.has_value()) << owner.error();
        EXPECT_EQ(*owner, getuid());
    }
    // A connection to it is not a listener: the client's port has none.
    auto client = connect_loopback(port, 400ms);
    ASSERT_TRUE(client.has_value());
    const uint16_t client_port = socket_port(client->get());
    // Picked while the listener and the client still hold their ports, so it differs from both.
    const uint16_t closed_port = test::free_loopback_port();
    for (const auto& lookup : {listener_user, listener_user_from_proc}) {
        EXPECT_FALSE(lookup(client_port).has_value());
        EXPECT_FALSE(lookup(closed_port).has_value());
    }
}

TEST(PeerUser, AListenerOfAnotherUserIsSeenAsThatUser) {
    if (getuid() != 0) GTEST_SKIP() << "only root can run a listener as uid 65534";
    // The child must be told its port before it starts, so a free one is chosen here and bound by
    // the child later.
    const uint16_t port = test::free_loopback_port();
    // Listens on every address, and never accepts.
    auto listener = ChildProcess::start(
        test::unprivileged_python("import socket,sys,time\n"
                                  "s = socket.create_server(('', int(sys.argv[1])))\n"
                                  "time.sleep(600)\n",
                                  {std::to_string(port)}));
    ASSERT_TRUE(listener.has_value()) << listener.error();
    const auto give_up = std::chrono::steady_clock::now() + 20s;
    // Python needs time to start, so connecting is retried until the listener answers. A
    // successful probe is dropped at once.
    while (!connect_loopback(port, 400ms)) {
        ASSERT_LT(std::chrono::steady_clock::now(), give_up) << "the listener didn't listen";
        std::this_thread::sleep_for(50ms);
    }
    const auto owner = listener_user(port);
    ASSERT_TRUE(owner.has_value()) << owner.error();
    EXPECT_EQ(*owner, test::unprivileged_id);
}

// A client that closed its end before being accepted is held by no program: some kernels name
// root as its owner, which must not pass for the service's user.
TEST(PeerUser, AClientThatClosedItsSocketBelongsToNobody) {
    auto listener = listen_loopback(0);
    ASSERT_TRUE(listener.has_value());
    auto client = connect_loopback(socket_port(listener->get()), 400ms);
    ASSERT_TRUE(client.has_value());
    client->reset();
    // The connection was already established, so it can still be accepted after the client closed
    // it.
    auto server = accept_connection(listener->get());
    ASSERT_TRUE(server.has_value());

    // When the tests run as root, a reported uid 0 would equal our own, so only a missing value
    // proves the point.
    EXPECT_FALSE(peer_user(server->get()).has_value());
    EXPECT_FALSE(peer_user_from_proc(server->get()).has_value());
}

TEST(PeerUser, ASocketThatIsNotAConnectionIsRefused) {
    auto listener = listen_loopback(0);
    ASSERT_TRUE(listener.has_value());
    // A listening socket has no peer, and -1 is no descriptor at all.
    EXPECT_FALSE(peer_user(listener->get()).has_value());
    EXPECT_FALSE(peer_user(-1).has_value());
}

}  // namespace
}  // namespace tav
