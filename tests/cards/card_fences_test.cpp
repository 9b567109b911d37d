// The card engine's fences, tried on the real browser: nobody else on this computer reaches the
// browser's DevTools, and a card's page sends nothing out, WebRTC included.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "cards/card_renderer.h"
#include "cards/devtools_client.h"
#include "platform/descriptors.h"
#include "tests/cards/card_test_engine.h"
#include "tests/platform/process_groups.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using test::card_job;
using test::html_card;

// The arguments the process was started with.
std::vector<std::string> command_line(pid_t pid) {
    const std::string text = test::read_file(fmt::format("/proc/{}/cmdline", pid));
    std::vector<std::string> args;
    std::istringstream in(text);
    for (std::string arg; std::getline(in, arg, '\0');)
        args.push_back(arg);
    return args;
}

// The inodes of the sockets the process holds.
std::vector<std::string> socket_inodes(pid_t pid) {
    std::vector<std::string> inodes;
    std::error_code error;
    for (fs::directory_iterator entry(fmt::format("/proc/{}/fd", pid), error), end;
         !error && entry != end; entry.increment(error)) {
        std::error_code unreadable;
        const std::string target = fs::read_symlink(entry->path(), unreadable).string();
        if (target.starts_with("socket:[") && target.ends_with(']'))
            inodes.push_back(target.substr(8, target.size() - 9));
    }
    return inodes;
}

// The TCP sockets that listen in the process's network namespace, IPv4 and IPv6: their inodes
// and local addresses ("0100007F:A3F1"), as /proc tells.
std::vector<std::pair<std::string, std::string>> listening_tcp(pid_t pid) {
    std::vector<std::pair<std::string, std::string>> listening;
    for (const char* table : {"tcp", "tcp6"}) {
        std::istringstream lines(test::read_file(fmt::format("/proc/{}/net/{}", pid, table)));
        std::string line;
        std::getline(lines, line);  // the heading
        while (std::getline(lines, line)) {
            // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode ...
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
                timeout >> inode;
            if (state == "0A") listening.emplace_back(inode, local);
        }
    }
    return listening;
}

// Another account of this computer could connect to a DevTools port on the loopback address and
// read every file the user may read through the browser; on pipes only we reach it.
TEST(CardFences, NoOtherProgramCanReachTheBrowsersDevTools) {
    test::RealCardEngine engine;
    test::within(120s, [&] {
        const auto rendered = render_card(card_job(html_card("<p>Hello</p>", "", false), 300.0f));
        ASSERT_TRUE(rendered.has_value()) << rendered.error();
        HeldBrowserSession held = hold_browser_session();
        ASSERT_TRUE(held.session().has_value());
        const pid_t browser = held.session()->process.pid();

        const std::vector<std::string> args = command_line(browser);
        EXPECT_NE(std::ranges::find(args, "--remote-debugging-pipe"), args.end());
        for (const std::string& arg : args) {
            EXPECT_FALSE(arg.starts_with("--remote-debugging-port") ||
                         arg.starts_with("--remote-debugging-address"))
                << arg;
        }

        // No process of the browser's group (the browser and its helpers) listens on a TCP port.
        const std::vector<pid_t> members = test::running_members(browser);
        EXPECT_GE(members.size(), 2u) << "the browser runs with its helpers";
        for (const pid_t member : members) {
            const std::vector<std::string> held_sockets = socket_inodes(member);
            for (const auto& [inode, address] : listening_tcp(member)) {
                EXPECT_EQ(std::ranges::find(held_sockets, inode), held_sockets.end())
                    << "process " << member << " (" << command_line(member).at(0) << ") listens on "
                    << address;
            }
        }
        // Its DevTools still answer us.
        EXPECT_EQ(cdp_evaluate(held.session()->devtools, "1+1", false), json(2));
    });
}

// A card's page may open a WebRTC connection, whose STUN and TURN servers the proxy does not
// fence: its UDP must not leave the browser, to this computer's ports or any other.
TEST(CardFences, ACardsWebRtcSendsNothingToALocalPort) {
    UniqueFd udp(socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    ASSERT_TRUE(udp);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(udp.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(getsockname(udp.get(), reinterpret_cast<sockaddr*>(&address), &length), 0);
    const unsigned port = ntohs(address.sin_port);

    test::RealCardEngine engine;
    test::within(120s, [&] {
        const std::string page = fmt::format(
            "<p>Hello</p><script>"
            "window.offered = (async () => {{"
            "  const peer = new RTCPeerConnection({{iceServers: [{{urls: ["
            "    'stun:127.0.0.1:{0}', 'turn:127.0.0.1:{0}?transport=udp'],"
            "    username: 'card', credential: 'card'}}]}});"
            "  peer.createDataChannel('probe');"
            "  await peer.setLocalDescription(await peer.createOffer());"
            "  window.peer = peer;"
            "  return peer.localDescription.sdp;"
            "}})();"
            "</script>",
            port);
        const auto rendered = render_card(card_job(html_card(page, "", false), 300.0f));
        ASSERT_TRUE(rendered.has_value()) << rendered.error();
        // The offer is made, so the browser gathers its candidates: the STUN server would hear
        // from it within moments.
        const json offer = test::evaluated("window.offered", true);
        ASSERT_TRUE(offer.is_string()) << offer.dump();
        pollfd heard{udp.get(), POLLIN, 0};
        EXPECT_EQ(poll(&heard, 1, 3000), 0) << "a packet reached port " << port;
        // Nor did it find a candidate of its own: no UDP socket was opened for one.
        const json gathered = test::evaluated("window.peer.localDescription.sdp", false);
        ASSERT_TRUE(gathered.is_string()) << gathered.dump();
        EXPECT_EQ(gathered.get<std::string>().find("a=candidate:"), std::string::npos)
            << gathered.get<std::string>();
    });
}

}  // namespace
}  // namespace tav
