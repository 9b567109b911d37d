#include "mcp/service/mcp_http.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <latch>
#include <new>
#include <optional>
#include <semaphore>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

using nlohmann::json;
using Headers = std::vector<std::pair<std::string, std::string>>;

constexpr std::string_view parse_error_body =
    R"({"error":{"code":-32700,"message":"Parse error"},"id":null,"jsonrpc":"2.0"})";
constexpr std::string_view not_found_body =
    R"({"error":{"code":-32001,"message":"Session not found. Initialize again."},"id":null,"jsonrpc":"2.0"})";
constexpr std::string_view busy_body = R"({"error":"busy"})";
constexpr std::string_view pong = R"({"id":1,"jsonrpc":"2.0","result":{}})";
constexpr std::string_view ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})";
constexpr std::string_view initialize =
    R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2025-06-18"}})";

HttpReply post(ServiceState& state, std::string_view body,
               std::optional<std::string_view> session = std::nullopt) {
    HttpRequest request{.method = "POST", .path = "/mcp", .headers = {}, .body = std::string(body)};
    if (session) request.headers.emplace("mcp-session-id", *session);
    return handle_mcp_http(request, state);
}

// The id a reply names, "" when it names none.
std::string session_of(const HttpReply& reply) {
    for (const auto& [name, value] : reply.headers) {
        if (name == "Mcp-Session-Id") return value;
    }
    return "";
}

// A new session's id, from an "initialize" alone.
std::string initialized(ServiceState& state) {
    const HttpReply reply = post(state, initialize);
    EXPECT_EQ(reply.status, 200);
    return session_of(reply);
}

std::string nested_arrays(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// `count` copies of `item` in a JSON array.
std::string array_of(std::string_view item, std::size_t count) {
    std::string text = "[";
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) text += ',';
        text += item;
    }
    return text + "]";
}

std::string invalid_request_body(std::string_view message) {
    return fmt::format(R"({{"error":{{"code":-32600,"message":"{}"}},"id":null,"jsonrpc":"2.0"}})",
                       message);
}

struct McpHttpCase {
    std::string name;
    std::string body;
    std::optional<std::string> session_header;  // the request's; none for no header
    uint16_t status;
    std::string reply_body;
    std::string reply_session;  // the reply's Mcp-Session-Id, "" for none
    std::size_t sessions_after;
};

// Each request on a service that has no session yet: the exact reply and the table it leaves.
TEST(McpHttp, AnswersEachRequestWithItsExactReply) {
    const std::string parse_error(parse_error_body);
    const std::string not_found(not_found_body);
    const McpHttpCase cases[] = {
        {"not JSON", "x", std::nullopt, 400, parse_error, "", 0},
        {"empty body", "", std::nullopt, 400, parse_error, "", 0},
        {"text after the value", std::string(ping) + " x", std::nullopt, 400, parse_error, "", 0},
        {"a broken initialize", R"({"id":1,"method":"initialize")", std::nullopt, 400, parse_error,
         "", 0},
        {"nested 129 levels", nested_arrays(129), std::nullopt, 400, parse_error, "", 0},
        {"nested 128 levels", nested_arrays(128), std::nullopt, 202, "", "default", 1},
        {"empty batch", "[]", std::nullopt, 202, "", "default", 1},
        {"ping", std::string(ping), std::nullopt, 200, std::string(pong), "default", 1},
        {"ping on default", std::string(ping), "default", 200, std::string(pong), "default", 1},
        {"batch of one", fmt::format("[{}]", ping), std::nullopt, 200, fmt::format("[{}]", pong),
         "default", 1},
        {"notification", R"({"jsonrpc":"2.0","method":"notifications/initialized"})", std::nullopt,
         202, "", "default", 1},
        {"unknown method", R"({"jsonrpc":"2.0","id":2,"method":"nope"})", std::nullopt, 200,
         R"({"error":{"code":-32601,"message":"Unknown method nope"},"id":2,"jsonrpc":"2.0"})",
         "default", 1},
        {"empty id", std::string(ping), "", 404, not_found, "", 0},
        {"unknown id", std::string(ping), "0123456789abcdef0001", 404, not_found, "", 0},
        {"empty batch, unknown id", "[]", "nope", 404, not_found, "", 0},
        {"batch of 1000", array_of(ping, 1000), std::nullopt, 200, array_of(pong, 1000), "default",
         1},
        {"batch of 1001", array_of(ping, 1001), std::nullopt, 400,
         invalid_request_body("A batch holds at most 1000 messages."), "", 0},
        {"batch of 1001 in a batch of one", fmt::format("[{}]", array_of(ping, 1001)), std::nullopt,
         202, "", "default", 1},
        // A few MiB of empty objects: far more memory as values than as text.
        {"too many values",
         fmt::format(R"({{"id":1,"method":"ping","params":{}}})", array_of("{}", 1'500'000)),
         std::nullopt, 400, invalid_request_body("The request holds too many values to read."), "",
         0},
    };
    for (const McpHttpCase& c : cases) {
        SCOPED_TRACE(c.name);
        ServiceState state;
        const HttpReply reply = post(state, c.body, c.session_header);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, c.reply_body);
        Headers headers;
        if (!c.reply_body.empty()) headers.emplace_back("Content-Type", "application/json");
        if (!c.reply_session.empty()) headers.emplace_back("Mcp-Session-Id", c.reply_session);
        EXPECT_EQ(reply.headers, headers);
        EXPECT_EQ(state.sessions.size(), c.sessions_after);
    }
}

bool is_new_session_id(const std::string& id) {
    return id.size() == 20 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(McpHttp, EveryInitializeMakesOneNewSessionThatAnswersTheWholeBatch) {
    ServiceState state;
    const HttpReply first = post(
        state, fmt::format(R"([{},{{"jsonrpc":"2.0","id":2,"method":"tools/list"}}])", initialize));
    ASSERT_EQ(first.status, 200);
    const std::string a = session_of(first);
    EXPECT_TRUE(is_new_session_id(a)) << a;
    EXPECT_TRUE(a.ends_with("0001")) << a;
    const json replies = json::parse(first.body);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0]["id"], 1);
    EXPECT_EQ(replies[0]["result"]["protocolVersion"], "2025-06-18");
    EXPECT_EQ(replies[1]["id"], 2);
    EXPECT_FALSE(replies[1]["result"]["tools"].empty());
    EXPECT_EQ(state.sessions.size(), 1u);

    // Two in one batch: one session, which answers both.
    const HttpReply twice = post(state, fmt::format("[{0},{0}]", initialize));
    const std::string b = session_of(twice);
    EXPECT_TRUE(b.ends_with("0002")) << b;
    EXPECT_EQ(json::parse(twice.body).size(), 2u);
    EXPECT_EQ(state.sessions.size(), 2u);

    // An old id in the header changes nothing: a new session, and the old one stays.
    const std::string c = session_of(post(state, initialize, a));
    EXPECT_TRUE(c.ends_with("0003")) << c;
    EXPECT_EQ(state.sessions.size(), 3u);
    const HttpReply on_a = post(state, ping, a);
    EXPECT_EQ(on_a.status, 200);
    EXPECT_EQ(session_of(on_a), a);
}

TEST(McpHttp, AtAHundredSessionsAnInitializeEvictsTheLeastRecentlyUsed) {
    ServiceState state;
    std::vector<std::string> ids;
    for (int i = 0; i < 100; ++i)
        ids.push_back(initialized(state));
    EXPECT_EQ(post(state, ping, ids[0]).status, 200);  // now used more recently than ids[1]

    const std::string newest = initialized(state);
    EXPECT_EQ(state.sessions.size(), 100u);
    const HttpReply evicted = post(state, ping, ids[1]);
    EXPECT_EQ(evicted.status, 404);
    EXPECT_EQ(evicted.body, not_found_body);
    EXPECT_EQ(post(state, ping, ids[0]).status, 200);
    EXPECT_EQ(post(state, ping, newest).status, 200);

    // "default" is made without evicting anything.
    EXPECT_EQ(post(state, ping).status, 200);
    EXPECT_EQ(state.sessions.size(), 101u);
    initialized(state);
    EXPECT_EQ(state.sessions.size(), 101u);
    EXPECT_EQ(post(state, ping, ids[2]).status, 404);
}

// Message handlers that reach what no tool can: a fault outside any tool, a call that takes as
// long as a test says.
bool has_method(const json& message, std::string_view method) {
    return message.is_object() && message.value("method", "") == method;
}

std::optional<json> faulting_handler(McpSession& session, const json& message,
                                     const RequestLink& link) {
    if (has_method(message, "test/fault")) throw std::runtime_error("fault");
    if (has_method(message, "test/out-of-memory")) throw std::bad_alloc();
    return handle_mcp_message(session, message, link);
}

TEST(McpHttp, AFaultInTheMessageHandlerLeavesOnlyItsSessionBusy) {
    ServiceState state;
    state.handle_message = faulting_handler;
    const std::string broken = initialized(state);
    const std::string other = initialized(state);
    EXPECT_THROW(post(state, fmt::format(R"([{},{{"id":2,"method":"test/fault"}}])", ping), broken),
                 std::runtime_error);

    for (int i = 0; i < 2; ++i) {
        const HttpReply busy = post(state, ping, broken);
        EXPECT_EQ(busy.status, 500);
        EXPECT_EQ(busy.body, busy_body);
        EXPECT_EQ(busy.headers, (Headers{{"Content-Type", "application/json"}}));
    }
    for (const std::optional<std::string_view> session :
         {std::optional<std::string_view>(other), std::optional<std::string_view>()}) {
        const HttpReply reply = post(state, ping, session);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, pong);
    }
}

// Running out of memory ends only the message it met: the message is answered with an error when
// it has an id, a crash report is written, and the rest of the batch and the session go on.
TEST(McpHttp, RunningOutOfMemoryEndsOnlyItsMessage) {
    const test::TempDir temp;
    const test::ScopedEnv data("XDG_DATA_HOME", temp.path().string());
    ServiceState state;
    state.handle_message = faulting_handler;
    const std::string session = initialized(state);
    const HttpReply reply =
        post(state,
             R"([{"id":1,"method":"ping"},{"id":2,"method":"test/out-of-memory"},)"
             R"({"method":"test/out-of-memory"},{"id":3,"method":"ping"}])",
             session);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(
        reply.body,
        R"([{"id":1,"jsonrpc":"2.0","result":{}},{"error":{"code":-32603,"message":"Tavrolin ran )"
        R"(out of memory for this request. A crash report was saved in Tavrolin's logs )"
        R"(folder."},"id":2,"jsonrpc":"2.0"},{"id":3,"jsonrpc":"2.0","result":{}}])");
    const auto reports = test::names_in(temp.path() / "Tavrolin" / "logs");
    ASSERT_FALSE(reports.empty());
    EXPECT_TRUE(reports.begin()->starts_with("crash-"));
    EXPECT_EQ(post(state, ping, session).body, pong);
}

// A table lock left by a fault (in the worker's own uses of the table) refuses every request
// before any session is chosen or made.
TEST(McpHttp, ABrokenTableAnswersBusyAndMakesNoSession) {
    ServiceState state;
    state.sessions_lock.mark_broken();
    for (const std::string_view body : {initialize, ping}) {
        const HttpReply reply = post(state, body);
        EXPECT_EQ(reply.status, 500);
        EXPECT_EQ(reply.body, busy_body);
        EXPECT_EQ(reply.headers, (Headers{{"Content-Type", "application/json"}}));
    }
    EXPECT_TRUE(state.sessions.empty());
}

// The slow call runs until the test lets it go, or for 2 s at most, so that a lock held too
// widely shows as a delay rather than a hang.
struct SlowGate {
    std::latch started{1};
    std::binary_semaphore released{0};
};
SlowGate* slow_gate = nullptr;

std::optional<json> slow_handler(McpSession& session, const json& message,
                                 const RequestLink& link) {
    if (has_method(message, "test/slow")) {
        slow_gate->started.count_down();
        slow_gate->released.try_acquire_for(std::chrono::seconds(2));
    }
    return handle_mcp_message(session, message, link);
}

// While a call runs on one session, other sessions (and a new "default") answer at once, and the
// next request on the busy session waits for it.
TEST(McpHttpThreads, ASlowCallHoldsOnlyItsOwnSession) {
    ServiceState state;
    state.handle_message = slow_handler;
    SlowGate gate;
    slow_gate = &gate;
    const std::string slow = initialized(state);
    const std::string quick = initialized(state);

    std::thread slow_call(
        [&] { EXPECT_EQ(post(state, R"({"id":1,"method":"test/slow"})", slow).status, 200); });
    gate.started.wait();
    std::atomic<bool> queued_done{false};
    std::thread queued([&] {
        EXPECT_EQ(post(state, ping, slow).status, 200);
        queued_done = true;
    });

    for (const std::optional<std::string_view> session :
         {std::optional<std::string_view>(quick), std::optional<std::string_view>()}) {
        const auto begin = std::chrono::steady_clock::now();
        EXPECT_EQ(post(state, ping, session).status, 200);
        EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(queued_done);

    gate.released.release();
    slow_call.join();
    queued.join();
    EXPECT_TRUE(queued_done);
    slow_gate = nullptr;
}

// A get_project call asked with {"wait": true} holds its session until its stop is asked (2 s
// at most), then runs as any call does.
std::latch* waiting_call_started = nullptr;
std::atomic<bool> waiting_call_stopped{false};

std::optional<json> stoppable_handler(McpSession& session, const json& message,
                                      const RequestLink& link) {
    if (has_method(message, "tools/call") && message["params"]["arguments"].contains("wait")) {
        waiting_call_started->count_down();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!link.stop.stop_requested() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        waiting_call_stopped = link.stop.stop_requested();
    }
    return handle_mcp_message(session, message, link);
}

std::string cancel_of(std::string_view request_id) {
    return fmt::format(
        R"({{"jsonrpc":"2.0","method":"notifications/cancelled","params":{{"requestId":{},"reason":"timed out"}}}})",
        request_id);
}

// A cancellation is answered 202 at once although the call it names holds its session's lock;
// only the call of that id in that session stops, and it ends with no reply. The session answers
// the next request as before.
TEST(McpHttpThreads, ACancellationStopsOnlyTheCallItNamesWithoutWaitingForIt) {
    ServiceState state;
    state.handle_message = stoppable_handler;
    const std::string session = initialized(state);
    const std::string other = initialized(state);
    std::latch started{1};
    waiting_call_started = &started;
    waiting_call_stopped = false;

    HttpReply call_reply;
    std::thread call([&] {
        call_reply = post(
            state,
            R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"get_project","arguments":{"wait":true}}})",
            session);
    });
    started.wait();
    const struct {
        std::string_view request_id;
        std::string session;
    } missed[] = {{"8", session}, {R"("7")", session}, {"7", other}, {"7", "default"}};
    for (const auto& c : missed) {
        const HttpReply accepted = post(state, cancel_of(c.request_id), c.session);
        EXPECT_EQ(accepted.status, 202) << c.request_id << " " << c.session;
        EXPECT_EQ(accepted.body, "");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(waiting_call_stopped);

    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(post(state, cancel_of("7"), session).status, 202);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(200));
    call.join();
    EXPECT_TRUE(waiting_call_stopped);
    EXPECT_EQ(call_reply.status, 202);
    EXPECT_EQ(call_reply.body, "");
    EXPECT_EQ(session_of(call_reply), session);

    const HttpReply next = post(state, ping, session);
    EXPECT_EQ(next.status, 200);
    EXPECT_EQ(next.body, pong);
    // A cancellation of a call that is over reaches nothing.
    EXPECT_EQ(post(state, cancel_of("7"), session).status, 202);
    waiting_call_started = nullptr;
}

}  // namespace
}  // namespace tav
