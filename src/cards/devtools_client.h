#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cards/devtools_pipe.h"

namespace tav {

// The card engine's whole Chrome DevTools client: one command in flight at a time, on the thread
// that holds the browser session. Messages are compact JSON with sorted keys, each ended by a NUL
// byte on the browser's DevTools pipe (devtools_pipe.h); ids run 1, 2, 3... for the life of a
// connection and a failed call does not take its id back. No failure here closes the connection:
// the caller decides whether to stop the browser.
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

// Adds the next id (and "sessionId": page_session when `to_page`) to `command`, an object holding
// "method" and "params", and writes it. Gives the id; waits for nothing.
std::expected<std::uint64_t, std::string> cdp_send(DevToolsConnection& connection,
                                                   nlohmann::json command, bool to_page);

// Sends the command and reads until the reply with its id comes, which gives its "result" (null
// when missing). While waiting, a "Page.javascriptDialogOpening" event is answered with
// "Page.handleJavaScriptDialog" {accept: true} and "Fetch.requestPaused" with "Fetch.failRequest"
// {requestId: copied as it came, errorReason: "BlockedByClient"}, both to the page and in the
// order they came, so no dialog stalls the page and no request of the page reaches the network.
// Other messages are passed over. Each read waits at most reply_wait; a message read starts the
// wait again.
std::expected<nlohmann::json, std::string> cdp_call(DevToolsConnection& connection,
                                                    std::string_view method, nlohmann::json params,
                                                    bool to_page);

// "Runtime.evaluate" of `expression` on the card page ({awaitPromise, returnByValue: true}):
// the script's value (null when missing). An exception fails with its description, else the
// details' text, else "error".
std::expected<nlohmann::json, std::string> cdp_evaluate(DevToolsConnection& connection,
                                                        std::string_view expression,
                                                        bool await_promise);

// The parameters of "Emulation.setDeviceMetricsOverride": width and height in CSS pixels, the
// scale widened to a 64-bit number (null when not finite) and mobile false.
nlohmann::json device_metrics_params(std::uint32_t width, std::uint32_t height, float scale);

}  // namespace tav
