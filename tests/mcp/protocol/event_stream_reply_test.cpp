// An event stream to a client that stops reading: notifications never wait and drop whole events,
// and a reply gives up at its deadline.
#include "mcp/protocol/event_stream_reply.h"

#include <sys/socket.h>

#include <array>
#include <chrono>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/descriptors.h"

namespace tav {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

struct SocketEnds {
    UniqueFd service;
    UniqueFd client;
};

// A connected pair whose service end has a small send buffer, so a client that doesn't read
// fills it after a few events.
SocketEnds small_buffered_pair() {
    int ends[2] = {-1, -1};
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const int small = 8192;
    ::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    return {UniqueFd(ends[0]), UniqueFd(ends[1])};
}

// Everything the client end holds now, without waiting.
std::string read_waiting(int client) {
    std::string bytes;
    std::array<char, 65536> piece;
    for (;;) {
        const ssize_t got = ::recv(client, piece.data(), piece.size(), MSG_DONTWAIT);
        if (got <= 0) return bytes;
        bytes.append(piece.data(), static_cast<std::size_t>(got));
    }
}

json progress_notice(int done) {
    return {{"jsonrpc", "2.0"},
            {"method", "notifications/progress"},
            {"params", {{"progress", done}, {"progressToken", std::string(1024, 't')}}}};
}

TEST(EventStreamReply, NoticesToAClientThatDoesntReadNeverWaitAndDropWholeEvents) {
    SocketEnds ends = small_buffered_pair();
    EventStreamReply stream(ends.service.get(), "s-1");
    constexpr int notices = 2000;
    const auto start = Clock::now();
    for (int i = 0; i < notices; ++i)
        stream.notify(progress_notice(i));
    EXPECT_LT(Clock::now() - start, 1s);
    EXPECT_TRUE(stream.started());

    // The client reads again: what was partly sent goes first, then the reply.
    std::string received = read_waiting(ends.client.get());
    stream.send_reply(R"({"jsonrpc":"2.0","id":3,"result":{}})", Clock::now() + 2s);
    ends.service.reset();
    for (std::string more = read_waiting(ends.client.get()); !more.empty();
         more = read_waiting(ends.client.get()))
        received += more;

    const std::size_t head_end = received.find("\r\n\r\n");
    ASSERT_NE(head_end, std::string::npos);
    EXPECT_TRUE(received.starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n"));
    std::string_view events = std::string_view(received).substr(head_end + 4);
    constexpr std::string_view opening = "event: message\ndata: ";
    int progress_events = 0;
    int last_progress = -1;
    json last;
    while (!events.empty()) {
        ASSERT_TRUE(events.starts_with(opening)) << events.substr(0, 80);
        events.remove_prefix(opening.size());
        const std::size_t end = events.find("\n\n");
        ASSERT_NE(end, std::string_view::npos);
        last = json::parse(events.substr(0, end));
        events.remove_prefix(end + 2);
        if (last.contains("method")) {
            const int done = last["params"]["progress"];
            EXPECT_GT(done, last_progress);
            last_progress = done;
            ++progress_events;
        }
    }
    EXPECT_GT(progress_events, 0);
    EXPECT_LT(progress_events, notices);
    EXPECT_EQ(last, json::parse(R"({"jsonrpc":"2.0","id":3,"result":{}})"));
}

TEST(EventStreamReply, AReplyNobodyReadsEndsAtItsDeadlineAndTheStreamStaysShut) {
    SocketEnds ends = small_buffered_pair();
    EventStreamReply stream(ends.service.get(), "s-1");
    const std::string large(std::size_t{4} << 20, 'r');
    const auto start = Clock::now();
    stream.send_reply(R"({"result":")" + large + R"("})", Clock::now() + 300ms);
    const auto took = Clock::now() - start;
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 3s);

    // Given up: later notices and replies send nothing more, even once the client reads.
    const std::size_t before = read_waiting(ends.client.get()).size();
    EXPECT_GT(before, 0U);
    stream.notify(progress_notice(1));
    stream.send_reply(R"({"result":{}})", Clock::now() + 300ms);
    EXPECT_EQ(read_waiting(ends.client.get()), "");
}

}  // namespace
}  // namespace tav
