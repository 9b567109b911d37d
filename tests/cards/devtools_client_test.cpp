/*
 * Runs the DevTools client against a scripted browser at the other end of a pair of pipes, and
 * checks both what the client returns and the exact commands it writes. A script runs on the fake
 * browser's thread while the test calls the client from its own; the script's receive() calls keep
 * the two in step and record the commands. Many scripts end with one more receive(), which blocks
 * until the client's connection is destroyed and so keeps the pipes open. The later tests use the
 * pipe beneath the client for message framing, size, speed and time-outs.
 */
#include "cards/devtools_client.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/cards/fake_browser.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using test::FakeBrowser;
using test::FakeBrowserPeer;
using test::within;

// Puts the command's own id in place of each $ID, so that a script need not know which number the
// client chose. Text without the mark comes back unchanged, which the malformed replies rely on. A
// command with no id makes at() throw, and that ends the script.
std::string with_id(std::string text, const json& command) {
    const std::string id = command.at("id").dump();
    // Each search starts again at the front; this ends because a numeric id never brings in a new
    // $ID.
    for (std::size_t at; (at = text.find("$ID")) != std::string::npos;)
        text.replace(at, 3, id);
    return text;
}

TEST(DevToolsClient, AnswersEventsInOrderWhileWaitingForItsReply) {
    within(30s, [] {
        FakeBrowser browser([](FakeBrowserPeer& peer) {
            const json command = peer.receive();
            peer.send(R"({"method":"Page.javascriptDialogOpening","params":{"type":"alert"}})");
            peer.send(
                R"({"method":"Fetch.requestPaused","params":{"requestId":"interception-7"}})");
            // Neither this event nor the reply with id 99 gets an answer: the client reads past
            // both and goes on waiting for its own reply.
            peer.send(R"({"method":"Network.dataReceived","params":{}})");
            peer.send(R"({"id":99,"result":{}})");
            // The request id goes back as the JSON value it came as: 42 stays a number, and the
            // missing one in the next event is answered with null.
            peer.send(R"({"method":"Fetch.requestPaused","params":{"requestId":42}})");
            peer.send(R"({"method":"Fetch.requestPaused","params":{}})");
            peer.send(with_id(R"({"id":$ID,"result":{"frameId":"F"}})", command));
            // One answer for the dialog and three for the paused requests. They must be read here,
            // because received() holds only what the script has read.
            for (int answer = 0; answer < 4; ++answer)
                peer.receive();
        });
        DevToolsConnection connection = browser.connection();
        // Used for commands sent to the page and, as these events name no session, for the answers
        // to them too.
        connection.page_session = "S";
        const auto reply = cdp_call(connection, "Page.navigate", {{"url", "about:blank"}}, true);
        ASSERT_TRUE(reply.has_value()) << reply.error();
        EXPECT_EQ(*reply, json({{"frameId", "F"}}));
        // The script's thread fills received(), so it has to end before the list is compared.
        browser.join();
        const std::vector<std::string> expected = {
            R"({"id":1,"method":"Page.navigate","params":{"url":"about:blank"},"sessionId":"S"})",
            R"({"id":2,"method":"Page.handleJavaScriptDialog","params":{"accept":true},"sessionId":"S"})",
            R"({"id":3,"method":"Fetch.failRequest","params":{"errorReason":"BlockedByClient","requestId":"interception-7"},"sessionId":"S"})",
            R"({"id":4,"method":"Fetch.failRequest","params":{"errorReason":"BlockedByClient","requestId":42},"sessionId":"S"})",
            R"({"id":5,"method":"Fetch.failRequest","params":{"errorReason":"BlockedByClient","requestId":null},"sessionId":"S"})",
        };
        EXPECT_EQ(browser.received(), expected);
        // One command and four answers, all numbered from the same counter.
        EXPECT_EQ(connection.last_command_id, 5u);
    });
}

// Commands to several pages go out at once and their replies, in any order, are matched by id;
// an event is answered to the page whose session sent it.
TEST(DevToolsClient, CallsSeveralPagesAtOnce) {
    within(30s, [] {
        FakeBrowser browser([](FakeBrowserPeer& peer) {
            // All three commands are read before anything is sent. A client that waited for each
            // reply before its next command would get stuck here.
            const json first = peer.receive();
            const json second = peer.receive();
            const json third = peer.receive();
            // This reaches the client while the batch is still waiting. Its answer takes id 4 and
            // goes to session B, although the connection's own session is A.
            peer.send(R"({"method":"Page.javascriptDialogOpening","params":{},"sessionId":"B"})");
            peer.send(with_id(R"({"id":$ID,"result":{"page":"B"}})", second));
            peer.send(R"({"id":999,"result":{}})");  // a reply no command of the batch waits for
            peer.send(with_id(R"({"id":$ID,"result":{"page":"C"}})", third));
            peer.send(with_id(R"({"id":$ID,"result":{"page":"A"}})", first));
            peer.receive();  // the dialog's answer
            // A batch with an error fails with the first failing command's sentence, once every
            // reply has come.
            const json ok = peer.receive();
            const json bad = peer.receive();
            const json worse = peer.receive();
            // The replies come in reverse order, so the first error to arrive is not the one to
            // report: Bad belongs to the earlier command.
            peer.send(with_id(R"({"id":$ID,"error":{"message":"Worse"}})", worse));
            peer.send(with_id(R"({"id":$ID,"error":{"message":"Bad"}})", bad));
            peer.send(with_id(R"({"id":$ID,"result":{}})", ok));
            peer.send(R"({"id":1000,"result":{"after":"the batch"}})");
        });
        DevToolsConnection connection = browser.connection();
        connection.page_session = "A";
        std::vector<DevToolsCommand> batch;
        for (const char* page : {"A", "B", "C"})
            batch.push_back({"Runtime.evaluate", {{"expression", "1"}}, page});
        const auto results = cdp_call_all(connection, std::move(batch));
        ASSERT_TRUE(results.has_value()) << results.error();
        // Results stand in the order of the commands, A, B, C, although the replies came as B, C,
        // A.
        EXPECT_EQ(*results, (std::vector<json>{{{"page", "A"}}, {{"page", "B"}}, {{"page", "C"}}}));

        // The third command has an empty session, and its expected text below has no sessionId at
        // all.
        const auto failed = cdp_call_all(connection, {{"Page.enable", json::object(), "A"},
                                                      {"Page.navigate", json::object(), "B"},
                                                      {"Fetch.enable", json::object(), {}}});
        ASSERT_FALSE(failed.has_value());
        EXPECT_EQ(failed.error(), "Page.navigate: Bad");
        // Every reply of the batch was read: the next message is the one after it.
        const auto next = cdp_next_reply(connection);
        ASSERT_TRUE(next.has_value()) << next.error();
        EXPECT_EQ(next->id, 1000u);
        browser.join();
        const std::vector<std::string> expected = {
            R"({"id":1,"method":"Runtime.evaluate","params":{"expression":"1"},"sessionId":"A"})",
            R"({"id":2,"method":"Runtime.evaluate","params":{"expression":"1"},"sessionId":"B"})",
            R"({"id":3,"method":"Runtime.evaluate","params":{"expression":"1"},"sessionId":"C"})",
            R"({"id":4,"method":"Page.handleJavaScriptDialog","params":{"accept":true},"sessionId":"B"})",
            R"({"id":5,"method":"Page.enable","params":{},"sessionId":"A"})",
            R"({"id":6,"method":"Page.navigate","params":{},"sessionId":"B"})",
            R"({"id":7,"method":"Fetch.enable","params":{}})",
        };
        EXPECT_EQ(browser.received(), expected);
    });
}

// All cases share one connection, so a failed reply, even one nested too deeply, must leave the
// client able to make the next call. Any error member counts as a failure, even a null one beside
// a result; without a string message the sentence ends in "failed". A reply with neither result
// nor error gives null.
TEST(DevToolsClient, GivesTheReplyOrItsFailure) {
    struct Case {
        std::string method;
        bool to_page;
        std::string reply;  // $ID is the command's id
        std::expected<json, std::string> result;
    };
    // Balanced, so it is valid JSON: only its 200 levels, over the limit of 128, make the client
    // refuse it.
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
        // The script and the loop below walk the same table in step, one reply for each command.
        FakeBrowser browser([&](FakeBrowserPeer& peer) {
            for (const Case& c : cases)
                peer.send(with_id(c.reply, peer.receive()));
        });
        DevToolsConnection connection = browser.connection();
        connection.page_session = "S";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.reply);
            const auto result = cdp_call(connection, c.method, json::object(), c.to_page);
            // Stops the test on a mismatch, since the branches below read the same side, value or
            // error, of both objects.
            ASSERT_EQ(result.has_value(), c.result.has_value());
            if (result) {
                EXPECT_EQ(*result, *c.result);
            } else if (c.result.error().empty()) {
                // An empty expected error stands for a text worded by the JSON library, so only
                // its opening is compared.
                EXPECT_TRUE(result.error().starts_with("[json.exception.parse_error"))
                    << result.error();
            } else {
                EXPECT_EQ(result.error(), c.result.error());
            }
        }
        browser.join();
        ASSERT_EQ(browser.received().size(), cases.size());
        // Commands to the browser itself carry no session id.
        EXPECT_EQ(browser.received()[0], R"({"id":1,"method":"Target.createTarget","params":{}})");
    });
}

// The mere presence of exceptionDetails makes the call fail, even when it is null and a value came
// with it. The sentence takes the exception's description first, then the text, then the word
// "error" when neither is a string. A result without a value, as for undefined, gives null.
TEST(DevToolsClient, EvaluatesScriptOnTheCardPage) {
    struct Case {
        std::string reply_result;
        std::expected<json, std::string> value;
    };
    // In the raw strings \n is a JSON escape that the parser turns into a line break; in the
    // expected errors it is already the C++ one.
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
        FakeBrowser browser([&](FakeBrowserPeer& peer) {
            for (const Case& c : cases)
                peer.send(with_id(R"({"id":$ID,"result":)" + c.reply_result + "}", peer.receive()));
        });
        DevToolsConnection connection = browser.connection();
        connection.page_session = "S";
        for (const Case& c : cases) {
            SCOPED_TRACE(c.reply_result);
            EXPECT_EQ(cdp_evaluate(connection, "1+1", true), c.value);
        }
        browser.join();
        EXPECT_EQ(
            browser.received().at(0),
            R"({"id":1,"method":"Runtime.evaluate","params":{"awaitPromise":true,"expression":"1+1","returnByValue":true},"sessionId":"S"})");
    });
}

TEST(DevToolsClient, WaitsForEachMessageAtMostItsReplyWait) {
    within(30s, [] {
        // Five events 200 ms apart: each one starts the 500 ms wait again.
        FakeBrowser browser([](FakeBrowserPeer& peer) {
            const json first = peer.receive();
            // The events take about 1000 ms in all, twice the reply wait, so a limit on the whole
            // call would fail here.
            for (int event = 0; event < 5; ++event) {
                std::this_thread::sleep_for(200ms);
                peer.send(R"({"method":"Page.lifecycleEvent","params":{}})");
            }
            peer.send(with_id(R"({"id":$ID,"result":{}})", first));
            // Then silence until the client goes.
            peer.receive();
            // The receive() before this one takes the second command, which is never answered;
            // this one blocks until the pipe ends.
            peer.receive();
        });
        // Destroyed before browser, being declared after it. That closes the client's side, the
        // script's last receive() throws, and browser's destructor can join the thread.
        DevToolsConnection connection = browser.connection(500ms);
        EXPECT_EQ(cdp_call(connection, "Page.navigate", json::object(), true), json::object());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(cdp_call(connection, "Page.navigate", json::object(), true),
                  std::unexpected(std::string("The card's script ran too long and was stopped. "
                                              "Look for an endless loop.")));
        // Ten times the 500 ms wait, to leave room for a slow machine.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    });
}

TEST(DevToolsClient, ALostConnectionMeansTheEngineStoppedAnswering) {
    const std::string closed = "The card engine stopped answering (it closed its DevTools pipe).";
    struct Case {
        const char* name;
        std::function<void(FakeBrowserPeer&)> script;
        bool gone_first = false;  // the script has ended before the command
    };
    const Case cases[] = {
        {"it closes its pipes after the command",
         [](FakeBrowserPeer& peer) {
             peer.receive();
             peer.close();
         }},
        {"it goes in the middle of its reply",
         [](FakeBrowserPeer& peer) {
             peer.receive();
             peer.send(R"({"method":"Page.lifecycleEvent","params":{}})");
             // The part reply has no closing NUL, so it must never be taken for a message. The id
             // can be written as 1 because this is the first command on a new connection.
             peer.send_bytes(R"({"id":1,"result":{"frameId")");
             peer.close();
         }},
        // Our write then meets a pipe nobody reads: a failure, not a SIGPIPE that ends us.
        {"it has gone before the command", [](FakeBrowserPeer& peer) { peer.close(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        within(30s, [&] {
            FakeBrowser browser(c.script);
            DevToolsConnection connection = browser.connection();
            // Once the script has been joined the browser's ends are closed for certain; otherwise
            // the command might still be written before they go.
            if (c.gone_first) browser.join();
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(cdp_call(connection, "Page.navigate", json::object(), true),
                      std::unexpected(closed));
            // The connection's default reply wait is 10 s, so returning within 5 s shows that the
            // closed pipe itself ended the call.
            EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << "no wait for the time-out";
            // And so it stays.
            EXPECT_EQ(cdp_call(connection, "Page.navigate", json::object(), true),
                      std::unexpected(closed));
        });
    }
}

// Messages are split at NUL bytes alone, whatever pieces the writes come in: two in one write, one
// spread over many, an empty one, and one longer than a single read is likely to bring.
TEST(DevToolsPipe, ReadsMessagesHoweverTheyArrive) {
    within(30s, [] {
        FakeBrowser browser([](FakeBrowserPeer& peer) {
            // The length is given because a string built from the literal alone would stop at its
            // first NUL. Both messages can arrive in one read, so the second must be kept for the
            // next call.
            peer.send_bytes(std::string("one\0two\0", 8));
            // One byte a write and no NUL yet; the first byte of the next write ends this message.
            for (const char c : std::string_view("three"))
                peer.send_bytes(std::string(1, c));
            peer.send_bytes(std::string("\0\0", 2));  // the second ends an empty message
            // The tail "last" follows the long message at once, but is complete only when the NUL
            // below arrives.
            peer.send_bytes(std::string(100'000, 'x') + '\0' + "last");
            peer.send_bytes(std::string("\0", 1));
            peer.receive();  // until the client goes
        });
        // Only the pipe is kept; the rest of the temporary connection is dropped.
        DevToolsPipe pipe = std::move(browser.connection().pipe);
        for (const std::string& expected :
             {std::string("one"), std::string("two"), std::string("three"), std::string(),
              std::string(100'000, 'x'), std::string("last")}) {
            const auto message = pipe.read_message(5s);
            ASSERT_TRUE(message.has_value()) << message.error().text;
            EXPECT_EQ(*message, expected);
        }
        // The script still holds its ends open, so silence must be reported as a time-out and not
        // as a lost connection.
        const auto nothing = pipe.read_message(200ms);
        ASSERT_FALSE(nothing.has_value());
        EXPECT_TRUE(nothing.error().timed_out);
    });
}

// A frame of a large card comes as a Base64 PNG of many MB, which the browser writes as the pipe
// takes it: in pieces. Searching or copying the whole message again for each piece, 24576 of them
// here, takes most of a minute; reading it takes a few seconds on a busy computer (as long as a
// copy or two into new memory).
constexpr std::size_t huge_size = std::size_t{96} << 20;
constexpr std::size_t piece_size = std::size_t{4} << 10;
// Size of the data in the reply that follows; through the same 4 KiB pipe it takes at least 6144
// reads.
constexpr std::size_t reply_size = std::size_t{24} << 20;

TEST(DevToolsPipe, ReadsHugeMessagesQuickly) {
    within(120s, [] {
        FakeBrowser browser([](FakeBrowserPeer& peer) {
            // Has to come before the first send, or the early reads could take far more than one
            // piece.
            peer.shrink_pipe(piece_size);  // so each read takes a piece at most
            const std::string piece(piece_size, 'A');
            // The piece size divides huge_size exactly, so the message is 'A' throughout and
            // exactly 96 MiB long. Its NUL is sent only after the loop.
            for (std::size_t sent = 0; sent < huge_size; sent += piece.size())
                peer.send_bytes(piece);
            peer.send_bytes(std::string("\0", 1));
            const json command = peer.receive();
            peer.send(with_id(R"({"id":$ID,"result":{"data":")", command) +
                      std::string(reply_size, 'B') + R"("}})");
            peer.receive();
        });
        DevToolsConnection connection = browser.connection();

        // What copying the message once into new memory takes on this computer now.
        const auto copy_start = std::chrono::steady_clock::now();
        {
            // The enclosing block frees both strings before the timed read begins.
            const std::string original(huge_size, 'A');
            const std::string copy = original;
            EXPECT_EQ(copy[huge_size / 2], 'A');
        }
        const auto copy_took = std::chrono::steady_clock::now() - copy_start;

        const auto start = std::chrono::steady_clock::now();
        const auto message = connection.pipe.read_message(30s);
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_TRUE(message.has_value()) << message.error().text;
        EXPECT_EQ(message->size(), huge_size);
        EXPECT_EQ(message->find_first_not_of('A'), std::string_view::npos);
        // The limit grows with a slow machine: a copy of 0.1 s leaves it at 15 s, while one of 2 s
        // raises it to 20 s.
        EXPECT_LT(took, std::max<std::chrono::steady_clock::duration>(15s, 10 * copy_took))
            << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms against "
            << std::chrono::duration_cast<std::chrono::milliseconds>(copy_took).count()
            << " ms for a copy";

        // And a screenshot's reply comes whole through the client after it.
        const auto shot = cdp_call(connection, "Page.captureScreenshot", json::object(), true);
        ASSERT_TRUE(shot.has_value()) << shot.error();
        // get_ref looks at the string in place instead of copying its 24 MiB out of the JSON.
        EXPECT_EQ(shot->at("data").get_ref<const std::string&>(), std::string(reply_size, 'B'));
    });
}

TEST(DevToolsPipe, RefusesAMessageOverTheLimit) {
    within(60s, [] {
        FakeBrowser browser([](FakeBrowserPeer& peer) {
            const std::string piece(1 << 20, 'A');
            // The comparison is <= so that the total passes the limit: at 256 MiB that makes 257
            // pieces of 1 MiB. No NUL is sent, so the client must refuse by length alone.
            for (std::size_t sent = 0; sent <= devtools_message_limit; sent += piece.size())
                peer.send_bytes(piece);
            peer.receive();
        });
        DevToolsConnection connection = browser.connection();
        // The script is not reading yet, but this command is small enough to wait in the pipe. If
        // the script is still blocked in a send after the refusal, it ends when the connection is
        // destroyed.
        EXPECT_EQ(cdp_call(connection, "Page.captureScreenshot", json::object(), true),
                  std::unexpected(std::string("The card engine stopped answering (it sent a "
                                              "message longer than 256 MiB).")));
    });
}

TEST(DevToolsPipe, WritesLargeCommandsWholeAndGiveUpOnAFullPipe) {
    within(60s, [] {
        // A card's document goes to the page in one command, written as the browser takes it.
        const std::string document(8 << 20, 'p');
        FakeBrowser reading([](FakeBrowserPeer& peer) {
            peer.send(with_id(R"({"id":$ID,"result":{}})", peer.receive()));
            peer.receive();
        });
        // Under a memory checker on a busy machine the 8 MiB go slowly: wait for them.
        DevToolsConnection connection = reading.connection(40s);
        EXPECT_EQ(cdp_call(connection, "Page.setDocumentContent", {{"html", document}}, true),
                  json::object());
        // No join() here: the script would still be waiting for the client to go, and the test
        // would hang. The script stores the command before it replies, so it is there once
        // cdp_call has returned.
        ASSERT_FALSE(reading.received().empty());
        EXPECT_EQ(json::parse(reading.received()[0])["params"]["html"], document);

        // A browser that takes nothing more, and keeps its end open until the test is done with
        // it (a slow machine must not see it go before the write gives up after its wait).
        std::promise<void> released;
        // The future is shared because std::function needs a callable that can be copied, and a
        // plain future can only be moved.
        FakeBrowser stuck(
            [held = released.get_future().share()](FakeBrowserPeer&) { held.wait(); });
        // Declared after stuck, so its destructor runs first and lets the script return, however
        // the test body is left. Without it the join in stuck's destructor would wait for ever.
        const struct Release {
            std::promise<void>& promise;
            ~Release() { promise.set_value(); }
        } release{released};
        // The 8 MiB document is far more than the pipe holds, so the write stalls and the 300 ms
        // run out there, before any reply is awaited.
        DevToolsConnection stalled = stuck.connection(300ms);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(cdp_call(stalled, "Page.setDocumentContent", {{"html", document}}, true),
                  std::unexpected(std::string(
                      "The card engine stopped answering (its DevTools pipe stayed full).")));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    });
}

// The scale is a float stored as a double: 1.5 is exact and prints as 1.5, while 0.1f must equal
// its own widened value and not the double 0.1. Infinity and NaN have no JSON number, so they
// become null.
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
