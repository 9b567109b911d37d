// The agents' service as a child process (`tavrolin serve --port 0`) over raw sockets.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/child_process.h"
#include "tests/mcp/service/service_child.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/free_port.h"
#include "tests/platform/memory_cap.h"
#include "tests/platform/test_files.h"
#include "tests/platform/unprivileged_child.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using test::http_request;
using test::raw_exchange;
using test::RawReply;

// The body of each 403 in these tests, whether the Origin or the Host was the cause.
constexpr std::string_view place_refusal =
    R"({"error":"Only local programs can use the Tavrolin service."})";

// initialize, then create_project of `name` in the service's folder and add_text on it.
std::string project_making_batch(std::string_view name) {
    // One request carries the whole exchange: initialize opens the session that the two calls
    // after it use, so no session header is needed. add_text names no file and works on the
    // project just created. In json's list form the inner lists of pairs become objects and the
    // outer list an array.
    const json batch = {
        {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", json::object()}},
        {{"jsonrpc", "2.0"},
         {"id", 2},
         {"method", "tools/call"},
         {"params", {{"name", "create_project"}, {"arguments", {{"path", name}}}}}},
        {{"jsonrpc", "2.0"},
         {"id", 3},
         {"method", "tools/call"},
         {"params", {{"name", "add_text"}, {"arguments", {{"text", "Hi"}}}}}},
    };
    return batch.dump();
}

// A test calls start() when it is ready, with the environment it needs, and TearDown then stops
// the service. So a test that leaves it running also checks that it ends with exit code 0. A test
// that stops the service itself has to reset service_, or TearDown would ask a service that is
// gone.
class ServiceTest : public testing::Test {
  protected:
    void TearDown() override {
        if (service_) {
            EXPECT_EQ(service_->stop(), 0);
        }
    }
    test::ServiceChild& start(std::vector<std::pair<std::string, std::string>> env = {}) {
        // Builds the service in place, as its constructor starts the child. Another call would end
        // the service before it, so a test calls this once.
        service_.emplace(temp_.path(), std::move(env));
        return *service_;
    }
    const fs::path& folder() const { return temp_.path(); }

    // Declared before service_, so that the folder is removed after the service that works in it
    // has gone.
    test::TempDir temp_;
    std::optional<test::ServiceChild> service_;
};

TEST_F(ServiceTest, AnswersEachRouteAsTheTableSays) {
    // TAVROLIN_PORT names another port: the service still reports its own.
    const uint16_t port = start({{"TAVROLIN_PORT", "1"}}).port();
    const std::string length_only = "Content-Length: 0";
    // Empty `headers` means that they aren't compared, while an empty body is compared unless
    // `health` is set. The 66 bytes of the "/" answer count on a port of five digits: 56
    // characters up to the port, 5 for it, 4 for "/mcp" and the newline. The row with "get" shows
    // that the method's case counts, and "/MCP" shows the same for the path.
    const struct {
        std::string request;
        int status;
        std::vector<std::string> headers;  // exactly, in order
        std::string body;                  // empty with `json_keys`: checked by keys
        bool health = false;
    } cases[] = {
        {http_request("GET", "/health?x=1"), 200, {}, "", true},
        {http_request("get", "/health"), 404, {}, R"({"error":"Not found"})"},
        {http_request("HEAD", "/health"), 404, {}, R"({"error":"Not found"})"},
        {http_request("GET", "/"),
         200,
         {"Content-Length: 66", "Connection: close", "Content-Type: text/plain; charset=utf-8"},
         fmt::format("Tavrolin 0.0.45 service. MCP endpoint: http://127.0.0.1:{}/mcp\n", port)},
        {http_request("GET", "/mcp"),
         405,
         {length_only, "Connection: close", "Allow: POST, DELETE"},
         ""},
        {http_request("DELETE", "/mcp"), 204, {length_only, "Connection: close"}, ""},
        {http_request("DELETE", "/mcp", {"Mcp-Session-Id: 00000000000000000001"}),
         204,
         {length_only, "Connection: close"},
         ""},
        {http_request("PUT", "/mcp"), 404, {}, R"({"error":"Not found"})"},
        {http_request("GET", "/MCP"), 404, {}, R"({"error":"Not found"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        const RawReply reply = raw_exchange(port, c.request);
        ASSERT_TRUE(reply.answered);
        EXPECT_EQ(reply.status, c.status);
        // The table lists full headers just for the rows where they are the point of the case.
        if (!c.headers.empty()) {
            EXPECT_EQ(reply.headers, c.headers);
        }
        if (!c.health) {
            EXPECT_EQ(reply.body, c.body);
            continue;
        }
        const json health = json::parse(reply.body);
        EXPECT_EQ(health.at("app"), "Tavrolin");
        // The port the service listens on, and not the 1 that TAVROLIN_PORT names.
        EXPECT_EQ(health.at("service"), port);
        EXPECT_EQ(health.at("mcp"), fmt::format("http://127.0.0.1:{}/mcp", port));
        EXPECT_EQ(health.at("pid"), service_->pid());
        // The DELETE and GET rows open no session, and this row runs first anyway.
        EXPECT_EQ(health.at("sessions"), 0);
        EXPECT_TRUE(health.at("uptime_secs").is_number_unsigned());
        // Counts the members, so a new one in /health has to be added here too.
        EXPECT_EQ(health.size(), 11u);
        // dump() writes an object's keys in sorted order and without spaces, so equal text also
        // fixes the order in which the service sends them.
        EXPECT_EQ(reply.body, health.dump());  // compact, keys in order
    }
}

TEST_F(ServiceTest, RefusesOriginsAndHostsOfOtherPlacesBeforeRouting) {
    const uint16_t port = start().port();
    const struct {
        std::vector<std::string> headers;
        bool passes;
    } cases[] = {
        {{}, true},
        {{"Origin: http://localhost"}, true},
        {{"Origin: http://localhost:5173"}, true},
        {{"Origin:  HTTP://127.0.0.1:9 "}, true},
        {{"Origin: https://localhost"}, true},
        {{"Origin: http://[::1]:80"}, true},
        {{"Origin: http://localhostx"}, false},
        {{"Origin: https://[::1]"}, false},
        {{"Origin: https://[::1]:80"}, false},
        {{"Origin: null"}, false},
        {{"Origin:"}, false},
        {{"Origin: http://evil.example", "origin: http://localhost"}, true},  // the later counts
        {{"Host: LOCALHOST:47631"}, true},
        {{"Host: 127.0.0.1"}, true},
        {{"Host: [::1]:8080"}, true},
        {{"Host: evil.example:47631"}, false},
        {{"Host: 127.0.0.1.evil.example"}, false},
        {{"Origin: http://localhost", "Host: evil.example"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.headers));
        const RawReply reply = raw_exchange(port, http_request("GET", "/", c.headers));
        ASSERT_TRUE(reply.answered);
        // "/" answers 200 to a request that gets through, so a 403 can come from nothing but the
        // check of the headers.
        EXPECT_EQ(reply.status, c.passes ? 200 : 403);
        if (!c.passes) {
            EXPECT_EQ(reply.body, place_refusal);
        }
    }
}

TEST_F(ServiceTest, ARefusedRequestRunsNothing) {
    const uint16_t port = start().port();
    const RawReply refused =
        raw_exchange(port, http_request("POST", "/mcp", {"Origin: http://evil.example"},
                                        project_making_batch("refused.tavrodoc")));
    EXPECT_EQ(refused.status, 403);
    // The status alone wouldn't show this: the batch could have run before it was refused. The
    // missing file shows that it didn't.
    EXPECT_FALSE(fs::exists(folder() / "refused.tavrodoc"));
    const RawReply shutdown =
        raw_exchange(port, http_request("POST", "/shutdown", {"Host: evil.example"}));
    EXPECT_EQ(shutdown.status, 403);

    // The same batch with a local Origin makes its file, so the file missing above is due to the
    // refusal and not to a faulty batch. That the service answers at all shows that the refused
    // /shutdown didn't stop it.
    const RawReply served =
        raw_exchange(port, http_request("POST", "/mcp", {"Origin: http://localhost"},
                                        project_making_batch("served.tavrodoc")));
    EXPECT_EQ(served.status, 200) << served.body;
    EXPECT_TRUE(fs::exists(folder() / "served.tavrodoc"));
}

TEST_F(ServiceTest, AProgramOfAnotherUserIsClosedUnansweredAndChangesNothing) {
    // Running the client under another uid takes root's rights.
    if (::getuid() != 0) GTEST_SKIP() << "only root can run a client as uid 65534";
    const uint16_t port = start().port();
    // The request has nothing wrong in its headers, so the user who sends it is the one reason to
    // turn it away. It is sent again below, byte for byte, by this process.
    const std::string request =
        http_request("POST", "/mcp", {}, project_making_batch("theirs.tavrodoc"));
    // The client writes the request, then prints whatever comes back.
    auto client = ChildProcess::start(
        test::unprivileged_python("import socket,sys\n"
                                  "s = socket.create_connection(('127.0.0.1', int(sys.argv[1])))\n"
                                  "s.sendall(sys.argv[2].encode())\n"
                                  "try:\n"
                                  "    while True:\n"
                                  "        piece = s.recv(65536)\n"
                                  "        if not piece: break\n"
                                  "        sys.stdout.buffer.write(piece)\n"
                                  "except ConnectionResetError:\n"
                                  "    pass\n",
                                  {std::to_string(port), request}));
    ASSERT_TRUE(client.has_value()) << client.error();
    const auto ended = client->wait_until({.at = ChildProcess::Clock::now() + 20s});
    // Two checks in one: the wait itself worked, and the client ended within the 20 s instead of
    // hanging on an open connection.
    ASSERT_TRUE(ended && *ended);
    // Python ends with 1 on an uncaught error such as a refused connection, so 0 shows that the
    // client did get through to the port.
    EXPECT_EQ((*ended)->exit_code, 0);
    EXPECT_EQ(client->take_output().output, "");
    EXPECT_FALSE(fs::exists(folder() / "theirs.tavrodoc"));
    const RawReply health = raw_exchange(port, http_request("GET", "/health"));
    // The batch begins with initialize, so one session here would mean that it had been run.
    EXPECT_EQ(json::parse(health.body).at("sessions"), 0);

    const RawReply ours = raw_exchange(port, request);
    EXPECT_EQ(ours.status, 200) << ours.body;
    EXPECT_TRUE(fs::exists(folder() / "theirs.tavrodoc"));
}

TEST_F(ServiceTest, IdleConnectionsOfAnotherUserDontHoldUpTheOwnersRequests) {
    if (::getuid() != 0) GTEST_SKIP() << "only root can run a client as uid 65534";
    const uint16_t port = start().port();
    // 300 connections that never send anything, held until the client is killed.
    ChildRequest idler = test::unprivileged_python(
        "import socket,sys,time\n"
        "held = [socket.create_connection(('127.0.0.1', int(sys.argv[1]))) for _ in range(300)]\n"
        "sys.stderr.write('open\\n')\n"
        "sys.stderr.flush()\n"
        "time.sleep(600)\n",
        {std::to_string(port)});
    // Hands the error output to this test as a pipe, which is how the client tells that its
    // connections are open.
    idler.errors = ChildErrors::handed;
    auto stranger = ChildProcess::start(idler);
    ASSERT_TRUE(stranger.has_value()) << stranger.error();
    const UniqueFd said = stranger->take_error_pipe();
    // The client writes "open" after the last of its 300 connections is made. Measuring before
    // that could miss the very load the test is about.
    ASSERT_EQ(test::read_line(said.get(), 20s), "open");

    const auto asked = std::chrono::steady_clock::now();
    // Allows 10 s, more than the 3 s checked below, so a slow answer shows up as slow and not as a
    // missing one.
    const RawReply health = raw_exchange(port, http_request("GET", "/health"), 10s);
    const auto took = std::chrono::steady_clock::now() - asked;
    EXPECT_EQ(health.status, 200);
    // About 0.1 s here, as long as /health takes alone; 3 s leaves room for a loaded machine.
    EXPECT_LT(took, 3s);
}

TEST_F(ServiceTest, ReadsEachRequestWithinItsBounds) {
    const uint16_t port = start().port();
    // 64 MiB is 67,108,864 bytes, the length sent in the case that passes; the case that is
    // refused names one more.
    constexpr std::size_t max_body = std::size_t{64} << 20;
    const std::string empty_batch = "[          ]";  // 12 bytes: an empty batch gives 202
    // The "/aaa" row has 5 + 65,528 = 65,533 bytes before its blank line and still gets routed to
    // a 404. The 64 MiB body is "[]" and spaces, which JSON allows, so it parses as an empty
    // batch; its length has a plus sign and its header name is in mixed case, and both are
    // accepted. In the last row the bytes past the declared 12 aren't JSON, so reading them as
    // part of the body would give 400 and not 202.
    const struct {
        std::string what;
        std::string request;
        int status;  // 0: closed with no reply
        std::string body;
    } cases[] = {
        {"a request line of one word", "GET\r\n\r\n", 0, ""},
        {"65,537 header bytes", "GET / HTTP/1.1\r\nX: " + std::string(65537, 'a'), 0, ""},
        {"65,533 header bytes and the end", "GET /" + std::string(65528, 'a') + "\r\n\r\n", 404,
         R"({"error":"Not found"})"},
        {"a length one past 64 MiB, no body sent",
         "POST /mcp HTTP/1.1\r\nContent-Length: 67108865\r\n\r\n", 0, ""},
        {"a length of exactly 64 MiB",
         "POST /mcp HTTP/1.1\r\ncontent-LENGTH: +67108864\r\n\r\n[]" +
             std::string(max_body - 2, ' '),
         202, ""},
        {"a chunked body",
         "POST /mcp HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n[]\r\n0\r\n\r\n", 400, ""},
        {"a length of 12 and 20 bytes",
         "POST /mcp HTTP/1.1\r\nContent-Length: 12\r\n\r\n" + empty_batch + "{broken json here}!",
         202, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // 64 MiB take a while to send, read and parse in the memory check's unoptimised build.
        const RawReply reply = raw_exchange(port, c.request, std::chrono::seconds(90));
        // A connection closed without a reply is told apart from one with a status, so a bound
        // that is passed must give no answer at all.
        EXPECT_EQ(reply.answered, c.status != 0);
        EXPECT_EQ(reply.status, c.status);
        // The chunked body gets here. The parse error is looked for within the reply, so the rest
        // of its wording may change.
        if (c.status == 400) {
            EXPECT_NE(reply.body.find("Parse error"), std::string::npos) << reply.body;
        } else if (c.status != 202) {
            EXPECT_EQ(reply.body, c.body);
        }
    }
}

// Whether a TCP connection to that address and port is taken.
bool connects(const char* address, uint16_t port) {
    // UniqueFd closes the socket on return, so a connection that was taken doesn't stay open and
    // count against the service.
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &to.sin_addr);
    // Connecting on a loopback address is settled at once, taken or refused, so no time limit is
    // needed.
    return ::connect(socket.get(), reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0;
}

// A batch of millions of tiny messages, at the longest body, is refused before it is built: the
// service stays within a 1 GiB cap, gives back what the request took and goes on answering.
TEST_F(ServiceTest, ALongestBatchIsRefusedWithinBoundedMemory) {
    if (!test::memory_caps_apply) GTEST_SKIP() << "a sanitizer's shadow memory is past the cap";
    const test::ServiceChild& service = start();
    // Set after the service has started, so the cap of 1 GiB holds for the requests that follow.
    ASSERT_TRUE(test::cap_data_memory(service.pid(), std::size_t{1} << 30));
    const std::string ping = http_request("POST", "/mcp", {}, R"({"id":1,"method":"ping"})");
    // Runs before and after the large batch: before it to settle the memory, after it to show that
    // the service still answers. The ping leaves out "jsonrpc" and the reply has it all the same.
    const auto answers = [&] {
        EXPECT_EQ(raw_exchange(service.port(), http_request("GET", "/health")).status, 200);
        EXPECT_EQ(raw_exchange(service.port(), ping).body,
                  R"({"id":1,"jsonrpc":"2.0","result":{}})");
    };
    answers();  // what the first answers load stays out of the comparison
    const test::ProcessMemory before = test::process_memory(service.pid());

    // A body of exactly the longest length allowed, so it isn't turned away for its size: the
    // refusal has to come from the number of messages.
    const RawReply refused = raw_exchange(
        service.port(), http_request("POST", "/mcp", {}, test::id_batch(std::size_t{64} << 20)));
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(
        refused.body,
        R"({"error":{"code":-32600,"message":"A batch holds at most 1000 messages."},"id":null,"jsonrpc":"2.0"})");

    answers();
    // Read after the same two answers as `before`, so the two figures compare like with like. With
    // 50 MiB before, the last check allows 50 + 5 + 4 = 59 MiB.
    const test::ProcessMemory after = test::process_memory(service.pid());
    EXPECT_LT(after.peak, std::size_t{1} << 30);
    // Back within a tenth of where it was, with a little room for the allocator's own bookkeeping.
    EXPECT_LE(after.resident, before.resident + before.resident / 10 + (std::size_t{4} << 20))
        << before.resident << " before";
}

TEST_F(ServiceTest, ListensOn127001Only) {
    const uint16_t port = start().port();
    // Shows first that connects() can succeed on this port, without which the refusal below would
    // prove nothing.
    EXPECT_TRUE(connects("127.0.0.1", port));
    // Another loopback address reaches a socket bound to every address, never ours.
    EXPECT_FALSE(connects("127.0.0.2", port));
}

TEST_F(ServiceTest, ShutdownEndsTheProcessWithZeroAndFreesThePort) {
    const uint16_t port = start().port();
    // 0 means that the service never named its port, and the checks below would then ask about no
    // port in particular.
    ASSERT_NE(port, 0);
    const int code = service_->stop();
    // The service has been stopped already. Left in place, it would make TearDown send a second
    // /shutdown to a closed port and fail.
    service_.reset();
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(connect_loopback(port, std::chrono::milliseconds(400)).has_value());
    // Listening on the same port again is the stronger check: a refused connection alone doesn't
    // show that the port can be used.
    auto again = listen_loopback(port);
    EXPECT_TRUE(again.has_value()) << again.error();
}

TEST_F(ServiceTest, ASecondServeOnTheSamePortSaysItRunsAndABusyPortSaysWhy) {
    const uint16_t port = start({{"TAVROLIN_PORT", "1"}}).port();
    // TAVROLIN_PORT names port 1, where nothing answers: the probe must ask the port it tried.
    ChildRequest second = test::tavrolin_request({"serve", "--port", std::to_string(port)},
                                                 folder(), {{"TAVROLIN_PORT", "1"}});
    auto running = ChildProcess::start(second);
    ASSERT_TRUE(running.has_value());
    const test::ProgramRun again = test::finish_tavrolin(*running, std::chrono::seconds(30));
    // A service that is already running is no failure: the second serve ends with 0 and says where
    // the first one is.
    EXPECT_EQ(again.exit_code, 0);
    EXPECT_EQ(
        again.err,
        fmt::format("The Tavrolin service is already running at http://127.0.0.1:{}/mcp\n", port));

    // A port held by a program that is not the service: the words choose which port serve
    // tries, and the message names it.
    test::FixtureServer other;
    // The fixture's address ends in its port, so what follows the last colon is the port alone.
    const std::string taken = other.base().substr(other.base().rfind(':') + 1);
    // All of these end up at the taken port. With two --port words the first counts, or the second
    // row would try port 1. 99999 is above 65535, "abc" is no number and the last row has no
    // value, so those three fall back to TAVROLIN_PORT.
    const std::vector<std::string> tried_words[] = {
        {"serve", "--port", taken},   {"serve", "--port", taken, "--port", "1"},
        {"serve", "--port", "99999"},  // not a port: TAVROLIN_PORT's
        {"serve", "--port", "abc"},   {"serve", "--port"},
    };
    for (const auto& words : tried_words) {
        SCOPED_TRACE(testing::PrintToString(words));
        auto busy = test::start_tavrolin(words, folder(), {{"TAVROLIN_PORT", taken}});
        ASSERT_TRUE(busy.has_value());
        const test::ProgramRun run = test::finish_tavrolin(*busy, std::chrono::seconds(30));
        EXPECT_EQ(run.exit_code, 1);
        // The error text is compared whole, so it must name the port that was really tried, not
        // the word that was given.
        EXPECT_EQ(run.err, fmt::format("Port {} is busy (Address already in use). Set "
                                       "TAVROLIN_PORT to use another one.\n",
                                       taken));
    }
}

TEST(ServiceStatus, StatusWithNoServiceRunningSaysServiceNull) {
    const test::TempDir temp;
    // A port that was free a moment ago, so a service running on the developer's own machine isn't
    // found by mistake.
    auto child = test::start_tavrolin(
        {"status"}, temp.path(), {{"TAVROLIN_PORT", std::to_string(test::free_loopback_port())}});
    ASSERT_TRUE(child.has_value());
    const test::ProgramRun run = test::finish_tavrolin(*child, std::chrono::seconds(60));
    // No running service is a normal finding for status and not an error.
    EXPECT_EQ(run.exit_code, 0);
    const json report = json::parse(run.out);
    // Writing the parsed report out again must give the same text, which fixes the indent of 2,
    // the sorted keys and the one newline at the end.
    EXPECT_EQ(run.out, report.dump(2) + "\n");
    EXPECT_TRUE(report.at("service").is_null());
    EXPECT_EQ(report.at("app"), "Tavrolin");
    EXPECT_EQ(report.at("jobs_running"), 0);
    // Counts the members, so that a report with one more or one fewer fails here.
    EXPECT_EQ(report.size(), 7u);
}

}  // namespace
}  // namespace tav
