#include "cards/devtools_client.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_devtools.h"
#include "platform/fixture_server.h"
#include "platform/time_limit.h"

namespace tav {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::FakeDevTools;
using test::FakeDevToolsPeer;
using test::within;

DevToolsConnection connect_to(const std::string& address, std::chrono::milliseconds wait = 10s) {
    auto socket = DevToolsSocket::connect(address);
    if (!socket) throw std::runtime_error(socket.error());
    return DevToolsConnection{.socket = std::move(*socket), .reply_wait = wait};
}

std::string with_id(std::string text, const json& command) {
    const std::string id = command.at("id").dump();
    for (std::size_t at; (at = text.find("$ID")) != std::string::npos;)
        text.replace(at, 3, id);
    return text;
}

TEST(DevToolsClient, AnswersEventsInOrderWhileWaitingForItsReply) {
    within(30s, [] {
        FakeDevTools server([](FakeDevToolsPeer& peer) {
            const json command = peer.receive();
            peer.send(R"({"method":"Page.javascriptDialogOpening","params":{"type":"alert"}})");
            peer.send(
                R"({"method":"Fetch.requestPaused","params":{"requestId":"interception-7"}})");
            peer.send(R"({"method":"Network.dataReceived","params":{}})");
            peer.send(R"({"id":99,"result":{}})");
            peer.send("binary", true);
            peer.send(R"({"method":"Fetch.requestPaused","params":{"requestId":42}})");
            peer.send(R"({"method":"Fetch.requestPaused","params":{}})");
            peer.send(with_id(R"({"id":$ID,"result":{"frameId":"F"}})", command));
            for (int answer = 0; answer < 4; ++answer)
                peer.receive();
        });
        DevToolsConnection connection = connect_to(server.address());
        connection.page_session = "S";
        const auto reply = cdp_call(connection, "Page.navigate", {{"url", "about:blank"}}, true);
        ASSERT_TRUE(reply.has_value()) << reply.error();
        EXPECT_EQ(*reply, json({{"frameId", "F"}}));
        server.join();
        const std::vector<std::string> expected = {
            R"({"id":1,"method":"Page.navigate","params":{"url":"about:blank"},"sessionId":"S"})",
            R"({"id":2,"method":"Page.handleJavaScriptDialog","params":{"accept":true},"sessionId":"S"})",
            R"({"id":3,"method":"Fetch.failRequest","params":{"errorReason":"BlockedByClient","requestId":"interception-7"},"sessionId":"S"})",
            R"({"id":4,"method":"Fetch.failRequest","params":{"errorReason":"BlockedByClient","requestId":42},"sessionId":"S"})",
            R"({"id":5,"method":"Fetch.failRequest","params":{"errorReason":"BlockedByClient","requestId":null},"sessionId":"S"})",
        };
        EXPECT_EQ(server.received(), expected);
        EXPECT_EQ(connection.last_command_id, 5u);
    });
}

TEST(DevToolsClient, GivesTheReplyOrItsFailure) {
    struct Case {
        std::string method;
        bool to_page;
        std::string reply;  // $ID is the command's id
        std::expected<json, std::string> result;
    };
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    const std::vector<Case> cases = {
        {"Target.createTarget", false, R"({"id":$ID,"result":{"targetId":"T"}})",
         json{{"targetId", "T"}}},
        {"Page.enable", true, R"({"id":$ID})", json()},
        {"Page.navigate", true, R"({"id":$ID,"error":{"code":-32000,"message":"Cannot navigate"}})",
         std::unexpected("Page.navigate: Cannot navigate")},
        {"Page.navigate", true, R"({"id":$ID,"error":{"code":-32601}})",
         std::unexpected("Page.navigate: failed")},
        {"Page.navigate", true, R"({"id":$ID,"error":null,"result":{}})",
         std::unexpected("Page.navigate: failed")},
        {"Page.navigate", true, R"({"id":$ID,"error":{"message":7}})",
         std::unexpected("Page.navigate: failed")},
        {"Page.navigate", true, deep,
         std::unexpected("The card engine sent a message nested more than 128 levels deep.")},
        {"Page.navigate", true, "not json", std::unexpected("")},  // the JSON reader's words
    };
    within(30s, [&] {
        FakeDevTools server([&](FakeDevToolsPeer& peer) {
            for (const Case& c : cases)
                peer.send(with_id(c.reply, peer.receive()));
        });
        DevToolsConnection connection = connect_to(server.address());
        connection.page_session = "S";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.reply);
            const auto result = cdp_call(connection, c.method, json::object(), c.to_page);
            ASSERT_EQ(result.has_value(), c.result.has_value());
            if (result) {
                EXPECT_EQ(*result, *c.result);
            } else if (c.result.error().empty()) {
                EXPECT_TRUE(result.error().starts_with("[json.exception.parse_error"))
                    << result.error();
            } else {
                EXPECT_EQ(result.error(), c.result.error());
            }
        }
        server.join();
        ASSERT_EQ(server.received().size(), cases.size());
        // Commands to the browser itself carry no session id.
        EXPECT_EQ(server.received()[0], R"({"id":1,"method":"Target.createTarget","params":{}})");
    });
}

TEST(DevToolsClient, EvaluatesScriptOnTheCardPage) {
    struct Case {
        std::string reply_result;
        std::expected<json, std::string> value;
    };
    const std::vector<Case> cases = {
        {R"({"result":{"type":"number","value":2,"description":"2"}})", json(2)},
        {R"({"result":{"type":"undefined"}})", json()},
        {R"({"result":{"type":"object","subtype":"error"},"exceptionDetails":{"text":"Uncaught",
            "exception":{"description":"Error: boom\n    at <anonymous>:1:7"}}})",
         std::unexpected("The card's script failed: Error: boom\n    at <anonymous>:1:7")},
        {R"({"exceptionDetails":{"text":"Uncaught SyntaxError","exception":{}}})",
         std::unexpected("The card's script failed: Uncaught SyntaxError")},
        {R"({"exceptionDetails":{"text":7}})", std::unexpected("The card's script failed: error")},
        {R"({"result":{"value":1},"exceptionDetails":null})",
         std::unexpected("The card's script failed: error")},
    };
    within(30s, [&] {
        FakeDevTools server([&](FakeDevToolsPeer& peer) {
            for (const Case& c : cases)
                peer.send(with_id(R"({"id":$ID,"result":)" + c.reply_result + "}", peer.receive()));
        });
        DevToolsConnection connection = connect_to(server.address());
        connection.page_session = "S";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.reply_result);
            EXPECT_EQ(cdp_evaluate(connection, "1+1", true), c.value);
        }
        server.join();
        EXPECT_EQ(
            server.received().at(0),
            R"({"id":1,"method":"Runtime.evaluate","params":{"awaitPromise":true,"expression":"1+1","returnByValue":true},"sessionId":"S"})");
    });
}

TEST(DevToolsClient, WaitsForEachMessageAtMostItsReplyWait) {
    within(30s, [] {
        // Five events 200 ms apart: each one starts the 500 ms wait again.
        FakeDevTools server([](FakeDevToolsPeer& peer) {
            const json first = peer.receive();
            for (int event = 0; event < 5; ++event) {
                std::this_thread::sleep_for(200ms);
                peer.send(R"({"method":"Page.lifecycleEvent","params":{}})");
            }
            peer.send(with_id(R"({"id":$ID,"result":{}})", first));
            // Then silence until the client goes.
            peer.receive();
            peer.receive();
        });
        DevToolsConnection connection = connect_to(server.address(), 500ms);
        EXPECT_EQ(cdp_call(connection, "Page.navigate", json::object(), true), json::object());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(cdp_call(connection, "Page.navigate", json::object(), true),
                  std::unexpected(std::string("The card's script ran too long and was stopped. "
                                              "Look for an endless loop.")));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    });
}

TEST(DevToolsClient, ALostConnectionMeansTheEngineStoppedAnswering) {
    for (const bool abrupt : {false, true}) {
        SCOPED_TRACE(abrupt ? "cut" : "closed");
        within(30s, [&] {
            FakeDevTools server([&](FakeDevToolsPeer& peer) {
                peer.receive();
                peer.close(abrupt);
            });
            DevToolsConnection connection = connect_to(server.address());
            const auto reply = cdp_call(connection, "Page.navigate", json::object(), true);
            ASSERT_FALSE(reply.has_value());
            EXPECT_TRUE(reply.error().starts_with("The card engine stopped answering (") &&
                        reply.error().ends_with(").") && reply.error().size() > 40)
                << reply.error();
        });
    }
}

TEST(DevToolsSocket, ConnectsToTheWholeAddressOrSaysWhy) {
    within(30s, [] {
        FakeDevTools server([](FakeDevToolsPeer&) {});
        // Every "ws://" in front is taken off; the path goes into the handshake.
        const auto socket = DevToolsSocket::connect("ws://" + server.address());
        ASSERT_TRUE(socket.has_value()) << socket.error();
        server.join();
        EXPECT_EQ(server.handshake_target(), "/devtools/browser/fake-id");

        test::FixtureServer http;  // answers 404: no WebSocket
        const auto refused =
            DevToolsSocket::connect("ws://" + http.base().substr(7) + "/devtools/browser/x");
        ASSERT_FALSE(refused.has_value());
        EXPECT_TRUE(refused.error().starts_with("Couldn't talk to the card engine: "))
            << refused.error();

        const auto unreachable = DevToolsSocket::connect("ws://127.0.0.1:1/devtools/browser/x");
        ASSERT_FALSE(unreachable.has_value());
        EXPECT_EQ(unreachable.error(), "Couldn't reach the card engine: Connection refused.");
    });
}

TEST(DeviceMetricsParams, WidensTheScaleOrNullsIt) {
    EXPECT_EQ(device_metrics_params(64, 8, 1.5f).dump(),
              R"({"deviceScaleFactor":1.5,"height":8,"mobile":false,"width":64})");
    EXPECT_EQ(device_metrics_params(4000, 4000, 0.1f)["deviceScaleFactor"],
              static_cast<double>(0.1f));
    EXPECT_EQ(
        device_metrics_params(1, 1, std::numeric_limits<float>::infinity())["deviceScaleFactor"],
        json());
    EXPECT_EQ(device_metrics_params(1, 1, std::nanf(""))["deviceScaleFactor"], json());
}

}  // namespace
}  // namespace tav
