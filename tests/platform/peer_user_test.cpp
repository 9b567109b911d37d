#include "platform/peer_user.h"

#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "platform/child_process.h"
#include "platform/tcp_socket.h"

namespace tav {
namespace {

using namespace std::chrono_literals;

TEST(PeerUser, AConnectionFromThisProcessBelongsToOurUserByNetlinkAndByProc) {
    auto listener = listen_loopback(0);
    ASSERT_TRUE(listener.has_value());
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
    if (getuid() != 0) GTEST_SKIP() << "only root can run a client as uid 65534";
    auto listener = listen_loopback(0);
    ASSERT_TRUE(listener.has_value());
    const std::string port = std::to_string(socket_port(listener->get()));
    // The client connects and waits for us to close.
    auto client = ChildProcess::start(
        {.args = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3",
                  "-c",
                  "import socket,sys; s=socket.create_connection(('127.0.0.1', int(sys.argv[1])));"
                  " s.recv(1)",
                  port}});
    ASSERT_TRUE(client.has_value()) << client.error();
    auto server = accept_connection(listener->get());
    ASSERT_TRUE(server.has_value());
    const auto by_netlink = peer_user(server->get());
    ASSERT_TRUE(by_netlink.has_value()) << by_netlink.error();
    EXPECT_EQ(*by_netlink, 65534U);
    const auto by_proc = peer_user_from_proc(server->get());
    ASSERT_TRUE(by_proc.has_value()) << by_proc.error();
    EXPECT_EQ(*by_proc, 65534U);
    server->reset();
    EXPECT_TRUE(client->wait_until({.at = ChildProcess::Clock::now() + 10s}));
}

TEST(PeerUser, ASocketThatIsNotAConnectionIsRefused) {
    auto listener = listen_loopback(0);
    ASSERT_TRUE(listener.has_value());
    EXPECT_FALSE(peer_user(listener->get()).has_value());
    EXPECT_FALSE(peer_user(-1).has_value());
}

}  // namespace
}  // namespace tav
