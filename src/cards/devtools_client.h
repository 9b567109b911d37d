#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "cards/devtools_pipe.h"

namespace tav {

// The card engine's whole Chrome DevTools client, used by the thread that holds the browser
// session. Messages are compact JSON with sorted keys, each ended by a NUL byte on the browser's
// DevTools pipe (devtools_pipe.h); ids run 1, 2, 3... for the life of a connection and a failed
// call does not take its id back. Pages are attached with flat sessions: a command carries the
// session id of its page, so commands to several pages can be in flight at once, their replies
// told apart by id (cdp_send, cdp_next_reply). No failure here closes the connection: the caller
// decides whether to stop the browser.
//
// Failure texts:
//  - "The card engine stopped answering ({})." with the pipe's error text, when a write or read
//    fails (the browser gone and its pipe closed, a write that waited reply_wait, a message over
//    the size limit);
//  - "The card's script ran too long and was stopped. Look for an endless loop." when no message
//    comes within the connection's reply wait;
//  - the JSON reader's error text, for a text message that is not JSON;
//  - "{method}: {message}" for an error reply ("failed" when it carries no message text);
//  - "The card's script failed: {}" for a script that threw (cdp_evaluate).
// The two that blame the card's own script begin with "The card's script": the renderer does not
// try those again with a new browser.

inline constexpr std::chrono::milliseconds devtools_reply_wait{15'000};

struct DevToolsConnection {
    DevToolsPipe pipe;
    // The longest wait for any one message while a call waits for its reply, and for a full pipe
    // to take a command.
    std::chrono::milliseconds reply_wait = devtools_reply_wait;
    std::string page_session = {};  // the card page's session id; empty until it is attached
    std::uint64_t last_command_id = 0;
};

// Adds the next id (and "sessionId": `session` unless it is empty, which addresses the browser
// itself) to `command`, an object holding "method" and "params", and writes it. Gives the id;
// waits for nothing.
std::expected<std::uint64_t, std::string> cdp_send_to(DevToolsConnection& connection,
                                                      nlohmann::json command,
                                                      std::string_view session);
// The same to the card page (page_session) when `to_page`, else to the browser.
std::expected<std::uint64_t, std::string> cdp_send(DevToolsConnection& connection,
                                                   nlohmann::json command, bool to_page);

// A reply read off the connection: the id of the command it answers and the whole message.
struct DevToolsReply {
    std::uint64_t id = 0;
    nlohmann::json message;
};

// Reads until the next reply to any command. On the way a "Page.javascriptDialogOpening" event
// is answered with "Page.handleJavaScriptDialog" {accept: true} and "Fetch.requestPaused" with
// "Fetch.failRequest" {requestId: copied as it came, errorReason: "BlockedByClient"}, each to the
// page whose session sent it (page_session when it names none) and in the order they came, so no
// dialog stalls a page and no request of a page reaches the network. Other messages are passed
// over. Each read waits at most reply_wait; a message read starts the wait again.
std::expected<DevToolsReply, std::string> cdp_next_reply(DevToolsConnection& connection);

// What a reply to `method` gives: its "result" (null when missing), or "{method}: {message}".
std::expected<nlohmann::json, std::string> reply_result(const nlohmann::json& reply,
                                                        std::string_view method);

// Sends the command to the page of `session` (the browser when empty) and reads until the reply
// with its id comes (cdp_next_reply), which gives its result (reply_result). Replies to other
// commands are passed over.
std::expected<nlohmann::json, std::string> cdp_call_to(DevToolsConnection& connection,
                                                       std::string_view method,
                                                       nlohmann::json params,
                                                       std::string_view session);
// The same to the card page (page_session) when `to_page`, else to the browser.
std::expected<nlohmann::json, std::string> cdp_call(DevToolsConnection& connection,
                                                    std::string_view method, nlohmann::json params,
                                                    bool to_page);

// One command of a batch: to the page of `session`, or the browser when it is empty.
struct DevToolsCommand {
    std::string_view method;
    nlohmann::json params;
    std::string_view session = {};
};

// Sends every command at once, so that pages work on them side by side, then reads until each
// has its reply: their results in the commands' order. When replies are errors, the first
// command's in that order fails the batch ("{method}: {message}"), once every reply is in; a
// failed send or read fails it at once.
std::expected<std::vector<nlohmann::json>, std::string> cdp_call_all(
    DevToolsConnection& connection, std::vector<DevToolsCommand> commands);

// The parameters of "Runtime.evaluate" of `expression`: {awaitPromise, returnByValue: true}.
nlohmann::json evaluate_params(std::string_view expression, bool await_promise);

// The script's value in a "Runtime.evaluate" result (null when missing). An exception fails with
// its description, else the details' text, else "error".
std::expected<nlohmann::json, std::string> evaluated_value(const nlohmann::json& result);

// "Runtime.evaluate" of `expression` on the card page: its evaluated_value.
std::expected<nlohmann::json, std::string> cdp_evaluate(DevToolsConnection& connection,
                                                        std::string_view expression,
                                                        bool await_promise);

// The parameters of "Emulation.setDeviceMetricsOverride": width and height in CSS pixels, the
// scale widened to a 64-bit number (null when not finite) and mobile false.
nlohmann::json device_metrics_params(std::uint32_t width, std::uint32_t height, float scale);

}  // namespace tav
