// The service's worker in this process: the request reader, the reply writer, the bounds in time
// and in waiting connections, faults outside tool calls, and many clients at once.
#include "mcp/service/service_worker.h"

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "mcp/protocol/http_reply_writer.h"
#include "mcp/protocol/http_request_reader.h"
#include "mcp/service/service_routes.h"
#include "platform/tcp_socket.h"
#include "tests/mcp/protocol/raw_http.h"
#include "tests/mcp/service/in_process_service.h"
#include "tests/platform/build_slowness.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using nlohmann::json;
using test::http_request;
using test::InProcessService;
using test::raw_exchange;
using test::RawReply;

// The request read from these bytes, sent whole and then the end of the data.
std::optional<HttpRequest> read_sent(std::string_view bytes) {
    // A connected pair of local sockets stands in for a network connection, so the reader runs on
    // a real descriptor with no port or service. The two UniqueFd objects own the ends from here
    // on.
    int ends[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    UniqueFd ours(ends[0]);
    UniqueFd theirs(ends[1]);
    // The bytes go out from a second thread because a request larger than the socket buffers would
    // block send_all until the reader drains it. Shutting down the write side then marks the end
    // of the data, which is how a request cut short ends without waiting for more. The lambda
    // refers to locals of this function, so the thread is joined before the return.
    std::thread writer([&] {
        (void)send_all(theirs.get(), bytes);
        ::shutdown(theirs.get(), SHUT_WR);
    });
    std::string buffer;
    std::optional<HttpRequest> request = read_http_request(ours.get(), Clock::now(), buffer);
    writer.join();
    return request;
}

// The table fixes what the reader forgives and what it refuses. The method keeps its case, the
// query is cut from the path, header names are found in lower case, the later of two equal names
// wins, and a line without a colon is skipped. Bare line feeds do not end the head. A body shorter
// than its length is handed over as it came, but a length of 67108865, one byte over 64 MiB,
// refuses the request.
TEST(HttpRequestReader, SplitsTheRequestAsSentAndCutsTheBodyToItsLength) {
    const struct {
        std::string bytes;
        // False means the reader gives no request at all; the expected fields of such a case are
        // not compared.
        bool read;
        std::string method, path, body;
        std::vector<std::pair<std::string, std::string>> headers;  // some of them
    } cases[] = {
        {"GET /health?x=1&y HTTP/1.1\r\nHost:  127.0.0.1 \r\n\r\n",
         true,
         "GET",
         "/health",
         "",
         {{"host", "127.0.0.1"}}},
        {"get  /a?b   HTTP/1.0\nX-One: 1\nno colon here\n\n", false, "", "", "", {}},
        {"get  /a?b   HTTP/1.0\r\nX-One: 1\r\nno colon here\r\n\r\n",
         true,
         "get",
         "/a",
         "",
         {{"x-one", "1"}}},
        {"POST /mcp\r\nCONTENT-LENGTH: 12\r\n\r\n0123456789ab and 8 more",
         true,
         "POST",
         "/mcp",
         "0123456789ab",
         {}},
        {"POST /mcp\r\nOrigin: a\r\norigin: b\r\n\r\n",
         true,
         "POST",
         "/mcp",
         "",
         {{"origin", "b"}}},
        {"POST /mcp\r\n\r\n[1,2]", true, "POST", "/mcp", "", {}},  // no length: no body
        {"POST /mcp\r\nContent-Length: 9\r\n\r\nshort", true, "POST", "/mcp", "short", {}},
        {"POST /mcp\r\nContent-Length: -3\r\n\r\nabc", true, "POST", "/mcp", "", {}},
        {"POST /mcp\r\nContent-Length: 67108865\r\n\r\n", false, "", "", "", {}},
        {"GET\r\n\r\n", false, "", "", "", {}},
        {"\r\n\r\n", false, "", "", "", {}},
        {"GET / HTTP/1.1\r\nHost: x", false, "", "", "", {}},
        {"GET / HTTP/1.1\r\nX-Name: \xff\xfe\r\n\r\n",
         true,
         "GET",
         "/",
         "",
         {{"x-name", "\xEF\xBF\xBD\xEF\xBF\xBD"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::optional<HttpRequest> request = read_sent(c.bytes);
        // An ASSERT, since the lines below dereference the request and a mismatch must end the
        // test before them.
        ASSERT_EQ(request.has_value(), c.read);
        if (!request) continue;
        EXPECT_EQ(request->method, c.method);
        EXPECT_EQ(request->path, c.path);
        EXPECT_EQ(request->body, c.body);
        for (const auto& [name, value] : c.headers) {
            ASSERT_TRUE(request->headers.contains(name)) << name;
            EXPECT_EQ(request->headers.find(name)->second, value);
        }
    }
}

// One leading plus is accepted, and any other character makes the whole value 0, so "1 2" is 0 and
// not 1. The largest 64-bit number is still read as it is, and the next one gives 0.
TEST(HttpRequestReader, ReadsContentLengthOnlyAsPlainDigits) {
    const struct {
        std::string_view text;
        std::uint64_t value;
    } cases[] = {{"12", 12},
                 {"+12", 12},
                 {"", 0},
                 {"+", 0},
                 {"-", 0},
                 {"-5", 0},
                 {"1 2", 0},
                 {"0x10", 0},
                 {"18446744073709551615", 18446744073709551615ULL},
                 {"18446744073709551616", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(content_length_value(c.text), c.value) << c.text;
}

TEST(HttpReplyWriter, WritesLengthAndCloseBeforeTheRoutesHeaders) {
    std::string bytes;
    // The length comes from the body, 3 bytes here, and the route's headers follow in the order
    // given. Status 500 has no phrase of its own and falls back to "Error", as 418 does below.
    format_http_reply({.status = 500, .headers = {{"A", "b"}, {"C", "d"}}, .body = "xyz"}, bytes);
    EXPECT_EQ(bytes,
              "HTTP/1.1 500 Error\r\nContent-Length: 3\r\nConnection: close\r\nA: b\r\nC: "
              "d\r\n\r\nxyz");
    const std::pair<uint16_t, std::string_view> phrases[] = {
        {200, "OK"},        {202, "Accepted"},  {204, "No Content"},         {400, "Bad Request"},
        {403, "Forbidden"}, {404, "Not Found"}, {405, "Method Not Allowed"}, {418, "Error"}};
    for (const auto& [status, phrase] : phrases)
        EXPECT_EQ(reason_phrase(status), phrase);
}

// A limit of the process shortened for one test.
class ShortLimit {
  public:
    // The exchange stores the short value and hands back the old one in a single step. Create the
    // object before the service, so that the service starts under the short limit.
    ShortLimit(std::atomic<std::chrono::milliseconds>& setting, std::chrono::milliseconds value)
        : setting_(setting), old_(setting.exchange(value)) {}
    // Runs on an early return from a failed ASSERT too. Locals are destroyed in reverse order, so
    // a limit declared before the service is restored only after the service is gone.
    ~ShortLimit() { setting_.store(old_); }

  private:
    std::atomic<std::chrono::milliseconds>& setting_;
    std::chrono::milliseconds old_;
};

// How long the service took to close a connection that got no reply.
Clock::duration time_to_silent_close(UniqueFd& connection) {
    const auto start = Clock::now();
    std::array<char, 64> piece;
    // The 10 s deadline keeps a connection that is never closed from hanging the test; it then
    // shows up as an end other than closed.
    const Received got = receive_some(connection.get(), piece, start + 10s);
    EXPECT_EQ(got.end, ReceiveEnd::closed);
    return Clock::now() - start;
}

TEST(ServiceWorker, ClosesIdleAndTricklingClientsAtTheLimits) {
    const ShortLimit wait(request_wait_limit, 300ms);
    const ShortLimit total(request_total_limit, 1200ms);
    InProcessService service(2, route_service_request);

    auto idle = connect_loopback(service.port(), 1s);
    ASSERT_TRUE(idle.has_value());
    const auto idle_took = time_to_silent_close(*idle);
    // The lower bound sits a little under the 300 ms limit, because the clock here starts only
    // after the connection is made. The upper bound stays below the 1.2 s total, so it must be the
    // wait limit that closed the connection.
    EXPECT_GE(idle_took, 250ms);
    EXPECT_LT(idle_took, 1000ms);

    // A byte every 150 ms never waits 300 ms, yet the whole request has 1.2 s.
    auto trickle = connect_loopback(service.port(), 1s);
    ASSERT_TRUE(trickle.has_value());
    const auto start = Clock::now();
    std::atomic<bool> closed{false};
    std::thread sender([&] {
        const std::string request = "GET / HTTP/1.1\r\nX-Slow: ";
        // The text is sent again from its start when it runs out, and neither it nor its
        // repetition contains an empty line, so the head is never complete. The loop ends when the
        // test sees the close, when a send fails, or after 5 s.
        for (std::size_t i = 0; !closed && Clock::now() - start < 5s; ++i) {
            if (!send_all(trickle->get(), std::string_view(&request[i % request.size()], 1))) break;
            std::this_thread::sleep_for(150ms);
        }
    });
    const auto trickle_took = time_to_silent_close(*trickle);
    // Set before the join, so the sender stops at its next check and does not run on towards its 5
    // s.
    closed = true;
    sender.join();
    // More than 1.1 s shows that the 300 ms wait did not end it, and less than 2.5 s that the
    // service closed it well before the sender would have stopped by itself.
    EXPECT_GE(trickle_took, 1100ms);
    EXPECT_LT(trickle_took, 2500ms);
}

TEST(ServiceWorker, QuietConnectionsHoldNoWorkerAndTheOldestGoPastTheLimit) {
    InProcessService service(1, route_service_request);
    // Six more than are kept: the six oldest make room for the rest.
    constexpr std::size_t pushed_out = 6;
    // The vector keeps the descriptors open; a UniqueFd dropped at the end of the loop body would
    // close its connection, and nothing quiet would be left.
    std::vector<UniqueFd> quiet;
    for (std::size_t i = 0; i < quiet_connection_limit + pushed_out; ++i) {
        auto connection = connect_loopback(service.port(), 1s);
        ASSERT_TRUE(connection.has_value()) << connection.error();
        quiet.push_back(std::move(*connection));
    }

    const auto asked = Clock::now();
    const RawReply health = raw_exchange(service.port(), http_request("GET", "/health"), 10s);
    EXPECT_EQ(health.status, 200);
    EXPECT_LT(Clock::now() - asked, 3s);

    // Connections were added in order, so indexes 0 to 5 are the oldest. They should already be
    // closed by now, which is why each wait is expected to be short.
    for (std::size_t i = 0; i < pushed_out; ++i)
        EXPECT_LT(time_to_silent_close(quiet[i]), 1s) << i;
    std::array<char, 64> piece;
    // The newest connection must still be open: a timeout means that neither data nor a close
    // arrived within 100 ms.
    EXPECT_EQ(receive_some(quiet.back().get(), piece, Clock::now() + 100ms).end,
              ReceiveEnd::timed_out);
}

// Stands in for the normal router and passes on every path but one, so the same service can both
// fail and answer.
HttpReply faulting_router(const HttpRequest& request, ServiceState& state) {
    if (request.path == "/fault") throw std::runtime_error("a fault outside any tool");
    return route_service_request(request, state);
}

TEST(ServiceWorker, AFaultOutsideAToolClosesItsConnectionAndTheWorkerGoesOn) {
    const test::TempDir temp;
    // Points the data directory at the temporary one before the service starts, so that the crash
    // report lands where the test looks for it.
    const test::ScopedEnv data("XDG_DATA_HOME", temp.path().string());
    InProcessService service(1, faulting_router);
    const RawReply fault = raw_exchange(service.port(), http_request("GET", "/fault"));
    EXPECT_FALSE(fault.answered);
    // Its crash report is written before the connection closes.
    const auto reports = test::names_in(temp.path() / "Tavrolin" / "logs");
    // An ASSERT, because the next line dereferences the first name and the set may be empty.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports.begin()->starts_with("crash-"));
    // The one worker answers the next request.
    EXPECT_EQ(raw_exchange(service.port(), http_request("GET", "/")).status, 200);
}

// Shared between holding_router on a service thread and the test's own threads: the router sets
// the first, the test sets the second. Both outlive a test, so a test that uses them resets them
// before starting its service.
std::atomic<bool> router_held{false};
std::atomic<bool> router_released{false};

HttpReply holding_router(const HttpRequest& request, ServiceState& state) {
    if (request.path == "/hold") {
        router_held = true;
        // Occupies the worker until the test releases it. There is no time limit, so a test must
        // set router_released before it joins the holder or lets the service end.
        while (!router_released)
            std::this_thread::sleep_for(5ms);
    }
    return route_service_request(request, state);
}

// A request that holding_router holds until router_released, once it is held.
std::thread held_request(uint16_t port) {
    // The port is captured by value because the thread goes on after this function has returned.
    std::thread holder(
        [port] { EXPECT_TRUE(raw_exchange(port, http_request("GET", "/hold")).answered); });
    // Returning only now guarantees that the worker is taken; otherwise a later request could
    // reach it first.
    while (!router_held)
        std::this_thread::sleep_for(5ms);
    return holder;
}

TEST(ServiceWorker, PastSixtyFourWaitingConnectionsTheNextWaitsAndIsServed) {
    // With router_held left true by an earlier test, held_request would return before the worker
    // is busy, and with router_released left true the router would not hold at all.
    router_held = false;
    router_released = false;
    InProcessService service(1, holding_router);
    std::thread holder = held_request(service.port());

    // One more than the channel holds, so a single client is left outside it.
    constexpr int waiting = 65;
    std::vector<std::thread> clients;
    std::atomic<int> served{0};
    for (int i = 0; i < waiting; ++i) {
        clients.emplace_back([&] {
            if (raw_exchange(service.port(), http_request("GET", "/")).status == 200) ++served;
        });
    }
    const auto give_up = Clock::now() + 10s;
    while (service.channel().waiting() < ConnectionChannel::capacity && Clock::now() < give_up)
        std::this_thread::sleep_for(5ms);
    // The extra time lets the 65th client connect as well; the count must then stay at the
    // capacity and not pass it.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(service.channel().waiting(), ConnectionChannel::capacity);
    EXPECT_EQ(served, 0);

    // Comes before the joins, since the holder gets its reply only after the release. A final
    // count of 65 shows that the client beyond the capacity was delayed and not dropped.
    router_released = true;
    holder.join();
    for (std::thread& client : clients)
        client.join();
    EXPECT_EQ(served, waiting);
}

// The one worker holds a long request: GET /health is still answered at once, and POST /shutdown
// (the fixture's end) too.
TEST(ServiceWorker, HealthIsAnsweredWhileEveryWorkerIsBusy) {
    router_held = false;
    router_released = false;
    InProcessService service(1, holding_router);
    std::thread holder = held_request(service.port());

    // The second path carries a query, which must not keep it from being recognised as the health
    // request.
    for (const std::string_view path : {"/health", "/health?full=1"}) {
        const auto asked = Clock::now();
        EXPECT_EQ(raw_exchange(service.port(), http_request("GET", path), 2s * test::build_slowness)
                      .status,
                  200);
        EXPECT_LT(Clock::now() - asked, 1s * test::build_slowness) << path;
    }
    // Only those two go past the workers.
    std::thread banner(
        [&] { EXPECT_EQ(raw_exchange(service.port(), http_request("GET", "/")).status, 200); });
    std::this_thread::sleep_for(100ms);
    // The banner request sits in the channel because the only worker is still held, whereas the
    // two health requests were answered without one.
    EXPECT_EQ(service.channel().waiting(), 1u);
    router_released = true;
    holder.join();
    banner.join();
}

HttpReply large_reply_router(const HttpRequest& request, ServiceState& state) {
    if (request.path == "/large")
        return {.status = 200, .headers = {}, .body = std::string(std::size_t{64} << 20, 'x')};
    return route_service_request(request, state);
}

// A client that never reads a reply larger than the system's buffers: the reply is given up once
// a wait for room runs out, its connection closed, and the one worker serves the next request.
TEST(ServiceWorker, AReplyNotReadInTimeIsGivenUpAndTheWorkerGoesOn) {
    const ShortLimit wait(reply_wait_limit, 300ms);
    InProcessService service(1, large_reply_router);
    auto stalled = connect_loopback(service.port(), 1s);
    ASSERT_TRUE(stalled.has_value());
    // Only the request is sent; nothing is read from this connection until the end of the test, so
    // the reply fills the buffers and the worker has to wait for room.
    ASSERT_TRUE(send_all(stalled->get(), http_request("GET", "/large")).has_value());

    // Served well within the 30 s wait the worker would have spent without the short limit; the
    // reply of 64 MiB is still made and copied first, seconds on a loaded machine.
    std::this_thread::sleep_for(100ms);
    const auto asked = Clock::now();
    EXPECT_EQ(raw_exchange(service.port(), http_request("GET", "/"), 20s).status, 200);
    EXPECT_LT(Clock::now() - asked, 10s);

    std::string part;
    EXPECT_EQ(receive_until_closed(stalled->get(), part, Clock::now() + 10s), ReceiveEnd::closed);
    EXPECT_TRUE(part.starts_with("HTTP/1.1 200 OK\r\n"));
    // What had been buffered can still be read after the close. The body alone is 64 MiB and the
    // head comes on top, so a smaller total proves that the reply was cut off.
    EXPECT_LT(part.size(), std::size_t{64} << 20);
}

// Many agents at once: each initializes its own session over HTTP, pings it, reads the banner and
// the health report, and ends the session.
TEST(ServiceWorkerThreads, ManyClientsOnTheirOwnSessionsAtOnce) {
    InProcessService service(service_worker_count, route_service_request);
    constexpr int clients = 12;
    constexpr int pings = 10;
    // Sized in advance so that each thread writes only its own element: no lock is needed, and the
    // vector never moves its elements.
    std::vector<std::string> ids(clients);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        // The index is captured by value because the loop changes it while the threads run; the
        // rest is by reference and outlives them, as they are joined below.
        threads.emplace_back([&, c] {
            const json initialize = {{"jsonrpc", "2.0"},
                                     {"id", 1},
                                     {"method", "initialize"},
                                     {"params", json::object()}};
            const RawReply made =
                raw_exchange(service.port(), http_request("POST", "/mcp", {}, initialize.dump()));
            // A failed ASSERT here leaves only this lambda, so the other clients carry on and the
            // threads can still be joined.
            ASSERT_EQ(made.status, 200) << made.body;
            for (const std::string& header : made.headers) {
                // The prefix, with its colon and space, is 16 characters long; the rest of the
                // line is the id.
                if (header.starts_with("Mcp-Session-Id: ")) ids[c] = header.substr(16);
            }
            ASSERT_FALSE(ids[c].empty());
            const std::string session = "Mcp-Session-Id: " + ids[c];
            for (int i = 0; i < pings; ++i) {
                // Initialize used id 1, so the pings run from 2 to 11.
                const json ping = {{"jsonrpc", "2.0"}, {"id", i + 2}, {"method", "ping"}};
                const RawReply pong = raw_exchange(
                    service.port(), http_request("POST", "/mcp", {session}, ping.dump()));
                EXPECT_EQ(pong.status, 200) << pong.body;
                EXPECT_EQ(raw_exchange(service.port(), http_request("GET", "/")).status, 200);
            }
            EXPECT_EQ(
                raw_exchange(service.port(), http_request("DELETE", "/mcp", {session})).status,
                204);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // std::unique compares only neighbours, hence the sort. If it returns the end, no two clients
    // were given the same session.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    const RawReply health = raw_exchange(service.port(), http_request("GET", "/health"));
    // Every client deleted its session before its thread ended, so none may be left in the count.
    EXPECT_EQ(json::parse(health.body).at("sessions"), 0);
}

}  // namespace
}  // namespace tav
