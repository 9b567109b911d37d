/*
 * Checks how one JSON-RPC message becomes a reply, by handing parsed messages straight to
 * handle_mcp_message with no transport in between. The early tests compare whole replies or their
 * fields for ping, initialize, tools/list and tools/call, including ids of odd types and calls
 * that name no tool. Later ones run real tool calls in a temporary folder and look at the session
 * and the disk as well as the reply. The last part covers the link a request carries: a stop token
 * that can end a call and a callback that takes progress notices, where latches fix the order of
 * the threads. Each test makes its own session or notifiers, so the tests share no state.
 */
#include "mcp/service/mcp_message.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <latch>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/version.h"
#include "mcp/tools/json_values.h"
#include "mcp/tools/project_summary.h"
#include "mcp/tools/tool_catalogue.h"
#include "model/project_file.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// A session opened on no project file: its path holds no value until a tool such as create_project
// sets one.
McpSession empty_session() {
    return new_mcp_session(std::nullopt).session;
}

// The reply to one message as compact JSON text; "" for no reply.
std::string reply_text(McpSession& session, const std::string& message) {
    // The text must be valid JSON, since json::parse throws on anything else. No link is passed,
    // so the call has no stop and no notices of its own.
    const std::optional<json> reply = handle_mcp_message(session, json::parse(message));
    // dump() writes object keys in ascending order, so expected texts are written sorted too: an
    // id sent as {"b":[],"a":"x"} is expected back as {"a":"x","b":[]}.
    return reply ? reply->dump() : "";
}

struct ReplyCase {
    const char* message;
    const char* reply;  // "" for none
};

TEST(McpMessage, AnswersEachMessageWithItsReplyOrNothing) {
    const ReplyCase cases[] = {
        {R"({"jsonrpc":"2.0","id":1,"method":"ping"})", R"({"id":1,"jsonrpc":"2.0","result":{}})"},
        {R"({"jsonrpc":"2.0","method":"ping"})", ""},
        // Every id comes back as it was, whatever its type.
        {R"({"id":null,"method":"ping"})", R"({"id":null,"jsonrpc":"2.0","result":{}})"},
        {R"({"id":"a","method":"ping"})", R"({"id":"a","jsonrpc":"2.0","result":{}})"},
        {R"({"id":-2.5,"method":"ping"})", R"({"id":-2.5,"jsonrpc":"2.0","result":{}})"},
        {R"({"id":true,"method":"ping"})", R"({"id":true,"jsonrpc":"2.0","result":{}})"},
        {R"({"id":[1,{"k":null}],"method":"ping","params":7})",
         R"({"id":[1,{"k":null}],"jsonrpc":"2.0","result":{}})"},
        {R"({"id":{"b":[],"a":"x"},"method":"ping"})",
         R"({"id":{"a":"x","b":[]},"jsonrpc":"2.0","result":{}})"},
        // Notifications never get a reply, not even with an id.
        {R"({"method":"notifications/initialized"})", ""},
        {R"({"id":4,"method":"notifications/cancelled","params":{"requestId":3}})", ""},
        {R"({"id":5,"method":"notifications"})",
         R"({"error":{"code":-32601,"message":"Unknown method notifications"},"id":5,"jsonrpc":"2.0"})"},
        {R"({"id":"a","method":"Tools/list"})",
         R"({"error":{"code":-32601,"message":"Unknown method Tools/list"},"id":"a","jsonrpc":"2.0"})"},
        {R"({"id":6})",
         R"({"error":{"code":-32601,"message":"Unknown method "},"id":6,"jsonrpc":"2.0"})"},
        {R"({"id":7,"method":3})",
         R"({"error":{"code":-32601,"message":"Unknown method "},"id":7,"jsonrpc":"2.0"})"},
        {R"({"id":8,"method":"resources/list"})",
         R"({"error":{"code":-32601,"message":"Unknown method resources/list"},"id":8,"jsonrpc":"2.0"})"},
        {R"({"method":"resources/list"})", ""},
        // Something other than an object has no id.
        {R"([{"id":1,"method":"ping"}])", ""},
        {"3", ""},
        {R"("ping")", ""},
    };
    // One session serves every row, so a message that upset the session would show in the rows
    // after it.
    McpSession session = empty_session();
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(reply_text(session, c.message), c.reply);
    }
}

// Whatever string the client sends as protocolVersion comes back unchecked, even an empty one. A
// number, a null, absent params, or params that are not an object give "2025-06-18": 20250618 is a
// number, so it is not echoed.
TEST(McpMessage, InitializeEchoesAStringVersionAndElseGivesItsOwn) {
    const struct {
        const char* params;  // "" for none
        const char* version;
    } cases[] = {
        {R"({"protocolVersion":"2024-11-05","capabilities":{},"clientInfo":{"name":"x"}})",
         "2024-11-05"},
        {R"({"protocolVersion":"any text"})", "any text"},
        {R"({"protocolVersion":""})", ""},
        {R"({"protocolVersion":20250618})", "2025-06-18"},
        {R"({"protocolVersion":null})", "2025-06-18"},
        {"", "2025-06-18"},
        {R"(["2024-11-05"])", "2025-06-18"},
        {R"("2024-11-05")", "2025-06-18"},
    };
    McpSession session = empty_session();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params);
        json message = {{"id", 1}, {"jsonrpc", "2.0"}, {"method", "initialize"}};
        // An empty string here means the message has no "params" member at all; parsing it would
        // throw instead.
        if (*c.params != '\0') message["params"] = json::parse(c.params);
        const std::optional<json> reply = handle_mcp_message(session, message);
        ASSERT_TRUE(reply);
        const json& result = reply->at("result");
        // The four members are the ones checked below: protocolVersion, capabilities, serverInfo
        // and instructions. A member added to the result fails here until the test is extended.
        EXPECT_EQ(result.size(), 4u) << result.dump();
        EXPECT_EQ(result.at("protocolVersion"), c.version);
        EXPECT_EQ(result.at("capabilities"), json::parse(R"({"tools":{"listChanged":false}})"));
        EXPECT_EQ(
            result.at("serverInfo"),
            json({{"name", "tavrolin"}, {"title", "Tavrolin"}, {"version", program_version}}));
        const std::string instructions = result.at("instructions").get<std::string>();
        // Just the opening and the closing sentence of the instructions are pinned, so the text
        // between them can change without touching this test.
        EXPECT_TRUE(instructions.starts_with(
            "Tavrolin makes cinematic whiteboard animations and presentations. Aim for broadcast "
            "quality: call cinematic_guide first."));
        EXPECT_TRUE(
            instructions.ends_with("Coordinates: the first frame spans x -960..960, y "
                                   "-540..540."));
    }
}

TEST(McpMessage, ListsTheWholeCatalogueWhateverTheParams) {
    McpSession session = empty_session();
    const std::optional<json> reply = handle_mcp_message(
        session, json::parse(R"({"id":1,"method":"tools/list","params":{"cursor":"2"}})"));
    ASSERT_TRUE(reply);
    // The cursor "2" is ignored: the reply holds the full list and nothing else, so there is no
    // nextCursor and no paging.
    EXPECT_EQ(reply->at("result"), json({{"tools", tool_catalogue()}}));
    // The comparison above would still hold if the catalogue itself lost a tool, so the count is
    // written out. Adding or removing a tool means changing this number.
    EXPECT_EQ(reply->at("result").at("tools").size(), 41u);
}

// tools/call never fails as a protocol error: a name that names no tool, and params that are
// missing or malformed, come back as a tool's failure.
TEST(McpMessage, CallsOfNoToolFailAsTheToolsAnswer) {
    // Names are matched exactly, with no trimming or case folding: "add_text " with its trailing
    // space is unknown and is quoted back with the space. A name that is missing or not a string
    // is reported as an empty one.
    const struct {
        const char* message;
        const char* text;
    } cases[] = {
        {R"({"id":1,"method":"tools/call"})", "Unknown tool "},
        {R"({"id":1,"method":"tools/call","params":{}})", "Unknown tool "},
        {R"({"id":1,"method":"tools/call","params":"add_text"})", "Unknown tool "},
        {R"({"id":1,"method":"tools/call","params":{"name":7,"arguments":{}}})", "Unknown tool "},
        {R"({"id":1,"method":"tools/call","params":{"name":"Add_text"}})", "Unknown tool Add_text"},
        {R"({"id":1,"method":"tools/call","params":{"name":"add_text ","arguments":[1]}})",
         "Unknown tool add_text "},
    };
    McpSession session = empty_session();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const std::optional<json> reply = handle_mcp_message(session, json::parse(c.message));
        ASSERT_TRUE(reply);
        // The failure travels inside "result" with isError true, so a client that looks for
        // "error" sees a normal reply.
        EXPECT_FALSE(reply->contains("error"));
        EXPECT_EQ(reply->at("result"),
                  json({{"content", json::array({{{"text", c.text}, {"type", "text"}}})},
                        {"isError", true}}));
    }
}

// The text of a tools/call reply: prose bare, anything else as indented JSON with sorted keys,
// a failure's sentence unchanged.
TEST(McpMessage, WritesAToolsAnswerAsText) {
    // A ToolResult holds either a JSON value or an error string. A JSON string loses its quotes
    // and escapes, but an array holding one string stays JSON. The 12.3f row shows a float widened
    // to double: the nearest float to 12.3 prints as 12.300000190734863.
    const struct {
        ToolResult result;
        const char* text;
    } cases[] = {
        {json("Saved \"talk\".\nDone."), "Saved \"talk\".\nDone."},
        {json(""), ""},
        {json({{"b", 1}, {"a", json::array({1, 2})}, {"e", json::object()}, {"d", json::array()}}),
         "{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": 1,\n  \"d\": [],\n  \"e\": {}\n}"},
        {json({{"x", json_number(12.3f)}}), "{\n  \"x\": 12.300000190734863\n}"},
        {json::array({"a"}), "[\n  \"a\"\n]"},
        {std::unexpected(std::string("No item at index 7.")), "No item at index 7."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tool_result_text(c.result), c.text);
    }
}

// A tools/call without an id runs its tool all the same; a structured result comes back as
// indented JSON text with its keys in ascending order.
TEST(McpMessage, CallsToolsWithOrWithoutAnId) {
    const test::TempDir temp;
    const std::string path = (temp.path() / "talk.tavrodoc").string();
    McpSession session = empty_session();
    json create = {{"jsonrpc", "2.0"},
                   {"method", "tools/call"},
                   {"params",
                    {{"name", "create_project"},
                     {"arguments", {{"path", path}, {"title", "Talk"}, {"shape", "tall"}}}}}};
    // Without an id there is nothing to answer, so the call's effect has to be read from the
    // session and from the file it saved.
    EXPECT_EQ(handle_mcp_message(session, create), std::nullopt);
    EXPECT_EQ(session.path, path);
    EXPECT_EQ(session.project.title, "Talk");
    EXPECT_TRUE(project_from_json(test::read_file(path)).has_value());

    // This request has no "arguments" member, which a tool that needs none accepts.
    const std::optional<json> reply = handle_mcp_message(
        session, json::parse(R"({"id":9,"method":"tools/call","params":{"name":"get_project"}})"));
    ASSERT_TRUE(reply);
    const json& result = reply->at("result");
    EXPECT_EQ(result.at("isError"), false);
    ASSERT_EQ(result.at("content").size(), 1u);
    const std::string text = result.at("content")[0].at("text");
    // The summary is taken from the same session after the call, so the two texts agree only if
    // get_project reports the session as it stands.
    const json summary = project_summary(session);
    ASSERT_TRUE(summary.is_object());
    EXPECT_EQ(text, summary.dump(2));
    EXPECT_TRUE(text.starts_with("{\n  \"")) << text;
    // "tall" was given to create_project in the call that got no reply, so this also shows that
    // its arguments were applied.
    EXPECT_EQ(json::parse(text).at("shape"), "tall");
}

// A call whose stop was asked before it ran (cancelled while it waited) changes nothing and gets no
// reply; a cancellation names its request by a string or an integer id, nothing else.
TEST(McpMessage, ACallStoppedBeforeItRunsChangesNothingAndGetsNoReply) {
    const test::TempDir temp;
    const std::string path = (temp.path() / "talk.tavrodoc").string();
    McpSession session = empty_session();
    // The stop is requested before the token is handed over, so the call finds it already set when
    // it starts.
    std::stop_source stop;
    stop.request_stop();
    const json create = {{"id", 4},
                         {"method", "tools/call"},
                         {"params", {{"name", "create_project"}, {"arguments", {{"path", path}}}}}};
    // The message has an id and would normally be answered, so the missing reply comes from the
    // stop alone.
    EXPECT_EQ(handle_mcp_message(session, create, {.stop = stop.get_token(), .notify = {}}),
              std::nullopt);
    EXPECT_FALSE(session.path.has_value());
    EXPECT_FALSE(std::filesystem::exists(path));
    // The stop belongs to one call: the session's own watch must not read as stopped afterwards,
    // and the same message sent again without a link runs and is answered.
    EXPECT_FALSE(session.watch.stopped());
    EXPECT_TRUE(handle_mcp_message(session, create).has_value());
    EXPECT_EQ(session.path, path);

    // The id keeps its JSON type, so 4 and "a" come back as a number and a string. 1.5 is neither
    // a string nor an integer, and a progress notification is not a cancellation even though it
    // carries a requestId.
    const struct {
        std::string_view message;
        std::optional<json> id;
    } cases[] = {
        {R"({"method":"notifications/cancelled","params":{"requestId":4,"reason":"late"}})", 4},
        {R"({"method":"notifications/cancelled","params":{"requestId":"a"}})", "a"},
        {R"({"method":"notifications/cancelled","params":{"requestId":1.5}})", std::nullopt},
        {R"({"method":"notifications/cancelled","params":{}})", std::nullopt},
        {R"({"method":"notifications/progress","params":{"requestId":4}})", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cancelled_request_id(json::parse(c.message)), c.id) << c.message;
}

// A progress token goes into every notification, so a string one past 1 KiB is refused before
// the tool runs; an integer one, however large, and a string of 1 KiB are taken.
TEST(McpMessage, RefusesAProgressTokenLongerThanOneKibibyte) {
    McpSession session = empty_session();
    // The limit counts the string's bytes: 1024 pass and 1025 are refused. 9007199254740993 is
    // 2^53 + 1, which a double cannot hold exactly, so it stands for a large integer token.
    const struct {
        json token;
        bool refused;
    } cases[] = {
        {std::string(1024, 't'), false},
        {std::string(1025, 't'), true},
        {std::string(std::size_t{1} << 20, 't'), true},
        {std::int64_t{9007199254740993}, false},
    };
    for (const auto& c : cases) {
        // The tool does not exist on purpose. An accepted token gets as far as the tool lookup and
        // brings back a "result", while a refused one brings back an "error", so the two outcomes
        // differ without any tool running.
        const json call = {
            {"id", 1},
            {"method", "tools/call"},
            {"params", {{"name", "no_such_tool"}, {"_meta", {{"progressToken", c.token}}}}}};
        const std::optional<json> reply =
            handle_mcp_message(session, call, {.stop = {}, .notify = [](const json&) {}});
        ASSERT_TRUE(reply.has_value());
        // asks_for_progress must agree with the refusal: a token that is too long does not count
        // as asking for progress.
        EXPECT_EQ(asks_for_progress(call), !c.refused);
        if (c.refused) {
            EXPECT_EQ(reply->at("error"),
                      json({{"code", -32602},
                            {"message",
                             "The progress token is longer than 1 KiB. Send a shorter one."}}));
        } else {
            EXPECT_TRUE(reply->contains("result")) << reply->dump().substr(0, 200);
        }
    }
}

// The notices one notifier sent.
struct SentNotices {
    // Guards notices, because a notifier may call back from a thread other than the one that
    // counts.
    std::mutex mutex;
    std::vector<json> notices;

    // The returned function keeps a pointer to this object, so the object must outlive every
    // notifier built from it.
    std::function<void(const json&)> notify() {
        return [this](const json& notice) {
            const std::lock_guard lock(mutex);
            notices.push_back(notice);
        };
    }
    std::size_t count() {
        const std::lock_guard lock(mutex);
        return notices.size();
    }
};

// Progress goes out as notices, and none once the call's stop is asked, however long after;
// asking the stop waits for a notice being sent, so that none starts after it.
TEST(ProgressNotifier, SendsNothingOnceTheStopIsAsked) {
    SentNotices kept;
    SentNotices cancelled;
    std::stop_source stop;
    // An empty stop token can never be stopped, so this notifier is the control for the one beside
    // it.
    const auto keeps = progress_notifier("kept", kept.notify(), {});
    const auto ends = progress_notifier(7, cancelled.notify(), stop.get_token());
    keeps(0, 10, "Drawing");
    // A total of 0 and an empty message are left out of the notice, which then holds just the
    // progress and the token.
    ends(0, 0, "");
    ASSERT_EQ(cancelled.count(), 1u);
    EXPECT_EQ(cancelled.notices[0], json::parse(R"({"jsonrpc": "2.0",
        "method": "notifications/progress", "params": {"progress": 0, "progressToken": 7}})"));
    stop.request_stop();
    // Past the interval that holds a second report back.
    std::this_thread::sleep_for(300ms);
    // Both notifiers report after the same pause. The control's second notice proves that a report
    // was due, so the other's silence comes from the stop and not from the interval.
    keeps(1, 10, "Drawing");
    ends(1, 10, "Drawing");
    ASSERT_EQ(kept.count(), 2u);
    EXPECT_EQ(kept.notices[1], json::parse(R"({"jsonrpc": "2.0",
        "method": "notifications/progress",
        "params": {"message": "Drawing", "progress": 1, "progressToken": "kept", "total": 10}})"));
    EXPECT_EQ(cancelled.count(), 1u) << cancelled.notices.back();

    // A notice being sent when the stop is asked: the stop waits for it.
    std::stop_source late;
    // The first latch tells the test that the callback has been entered; the second keeps it there
    // until the test lets it go.
    std::latch sending(1);
    std::latch sent(1);
    const auto slow = progress_notifier(
        "slow",
        [&](const json&) {
            sending.count_down();
            sent.wait();
        },
        late.get_token());
    // Being declared after the notifier and both latches, this thread is joined before they are
    // destroyed.
    std::jthread reporter([&] { slow(0, 1, ""); });
    sending.wait();
    std::atomic<bool> stopped = false;
    std::jthread canceller([&] {
        // The flag is set after request_stop returns, so it stays false for as long as the stop is
        // held up by the notice.
        late.request_stop();
        stopped = true;
    });
    // Gives the other thread time to reach request_stop, so that a stop which did not wait would
    // have set the flag by now.
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(stopped) << "the stop came back while a notice was being sent";
    // The callback must be let go before the join: the canceller waits for the notice to finish,
    // so joining first would hang.
    sent.count_down();
    canceller.join();
    EXPECT_TRUE(stopped);
}

}  // namespace
}  // namespace tav
