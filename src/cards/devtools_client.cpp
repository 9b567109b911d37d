/*
 * Turns DevTools commands into numbered JSON messages on one pipe and matches what comes back to
 * them. Every call goes down through cdp_send_to, which draws the id, and comes back up through
 * cdp_next_reply, which answers stalling page events itself and hands on only messages with an id.
 * The id counter in the connection is shared by callers' commands and by those event answers, so a
 * caller's ids can have gaps. A reply is read off the pipe once: a single call drops replies that
 * are not its own, so those of earlier bare sends must be collected before it starts.
 */
#include "cards/devtools_client.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include <fmt/core.h>

#include "base/try.h"
#include "platform/json_nesting.h"

namespace tav {
namespace {

using nlohmann::json;

// DevTools messages nest a few levels; a card script's value returned by value may nest more,
// but nothing a card needs comes near this.
constexpr int deepest_message_nesting = 128;

std::string stopped_answering(std::string_view reason) {
    return fmt::format("The card engine stopped answering ({}).", reason);
}

std::expected<json, std::string> parse_message(std::string_view text) {
    // The depth is checked on the raw text, so a message nested too deep is refused before a tree
    // is built from it.
    if (!json_nesting_within(text, deepest_message_nesting)) {
        return std::unexpected(
            fmt::format("The card engine sent a message nested more than {} levels deep.",
                        deepest_message_nesting));
    }
    try {
        return json::parse(text.begin(), text.end());
    } catch (const json::exception& error) {
        return std::unexpected(std::string(error.what()));
    }
}

// Gives a pointer into `object`, good only while that object lives unchanged. Null means a missing
// key or a value that is no object; a key that holds JSON null still gives a pointer.
const json* member(const json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// The session id an event came from: a text "sessionId", else the card page's.
std::string_view event_session(const DevToolsConnection& connection, const json& message) {
    const json* session = member(message, "sessionId");
    if (session != nullptr && session->is_string()) {
        // By reference, since the view returned must point into `message` and not into a temporary
        // copy.
        return session->get_ref<const std::string&>();
    }
    return connection.page_session;
}

// Answers the events that would otherwise stall a page; others need nothing.
std::expected<void, std::string> answer_event(DevToolsConnection& connection, const json& message) {
    const json* method = member(message, "method");
    if (method == nullptr || !method->is_string()) return {};
    if (*method == "Page.javascriptDialogOpening") {
        // The answer takes an id of its own and its reply is not awaited here. With a call waiting
        // on id 7, the answer goes out as 8; its reply later surfaces in cdp_next_reply and the
        // waiting loops skip it.
        TAV_TRY(cdp_send_to(
            connection, {{"method", "Page.handleJavaScriptDialog"}, {"params", {{"accept", true}}}},
            event_session(connection, message)));
    } else if (*method == "Fetch.requestPaused") {
        const json* params = member(message, "params");
        const json* request = params == nullptr ? nullptr : member(*params, "requestId");
        TAV_TRY(cdp_send_to(connection,
                            {{"method", "Fetch.failRequest"},
                             {"params",
                              {{"requestId", request == nullptr ? json(nullptr) : *request},
                               {"errorReason", "BlockedByClient"}}}},
                            event_session(connection, message)));
    }
    return {};
}

std::string error_message(const json& error) {
    const json* message = member(error, "message");
    return message != nullptr && message->is_string() ? message->get<std::string>() : "failed";
}

// Reads until the reply to the command of `id` comes; replies to others are passed over.
std::expected<json, std::string> await_reply(DevToolsConnection& connection, std::uint64_t id,
                                             std::string_view method) {
    for (;;) {
        const DevToolsReply reply = TAV_TRY(cdp_next_reply(connection));
        if (reply.id == id) return reply_result(reply.message, method);
    }
}

}  // namespace

std::expected<std::uint64_t, std::string> cdp_send_to(DevToolsConnection& connection, json command,
                                                      std::string_view session) {
    const std::uint64_t id = ++connection.last_command_id;
    command["id"] = id;
    // An empty session leaves a "sessionId" already in the command untouched, which cdp_send
    // relies on.
    if (!session.empty()) command["sessionId"] = session;
    // Text that is not valid UTF-8 gets replacement characters, where the default handler would
    // throw. The dump escapes control characters, so no NUL inside a string can end the message
    // early.
    const std::string text = command.dump(-1, ' ', false, json::error_handler_t::replace);
    if (auto written = connection.pipe.write_message(text, connection.reply_wait); !written) {
        return std::unexpected(stopped_answering(written.error()));
    }
    return id;
}

std::expected<std::uint64_t, std::string> cdp_send(DevToolsConnection& connection, json command,
                                                   bool to_page) {
    if (to_page) command["sessionId"] = connection.page_session;
    return cdp_send_to(connection, std::move(command), {});
}

std::expected<DevToolsReply, std::string> cdp_next_reply(DevToolsConnection& connection) {
    for (;;) {
        const auto text = connection.pipe.read_message(connection.reply_wait);
        if (!text) {
            if (text.error().timed_out) {
                return std::unexpected(std::string(
                    "The card's script ran too long and was stopped. Look for an endless loop."));
            }
            return std::unexpected(stopped_answering(text.error().text));
        }
        // The text is a view into the pipe's buffer, valid until the next read; parsing copies it
        // into `message` first.
        json message = TAV_TRY(parse_message(*text));
        if (!message.is_object()) continue;
        const json* id = member(message, "id");
        // The parser stores whole numbers from zero up as unsigned, so a message whose id is
        // negative, fractional or text is treated as an event.
        if (id != nullptr && id->is_number_unsigned()) {
            // Copied out before the move below, as `id` points into `message`.
            const std::uint64_t reply_id = id->get<std::uint64_t>();
            return DevToolsReply{.id = reply_id, .message = std::move(message)};
        }
        TAV_TRY(answer_event(connection, message));
    }
}

std::expected<json, std::string> reply_result(const json& reply, std::string_view method) {
    // The presence of "error" decides, even when a "result" stands beside it.
    if (const json* error = member(reply, "error")) {
        return std::unexpected(fmt::format("{}: {}", method, error_message(*error)));
    }
    const json* result = member(reply, "result");
    return result == nullptr ? json(nullptr) : *result;
}

std::expected<json, std::string> cdp_call_to(DevToolsConnection& connection,
                                             std::string_view method, json params,
                                             std::string_view session) {
    const std::uint64_t id = TAV_TRY(
        cdp_send_to(connection, {{"method", method}, {"params", std::move(params)}}, session));
    return await_reply(connection, id, method);
}

std::expected<json, std::string> cdp_call(DevToolsConnection& connection, std::string_view method,
                                          json params, bool to_page) {
    const std::uint64_t id =
        TAV_TRY(cdp_send(connection, {{"method", method}, {"params", std::move(params)}}, to_page));
    return await_reply(connection, id, method);
}

std::expected<std::vector<json>, std::string> cdp_call_all(DevToolsConnection& connection,
                                                           std::vector<DevToolsCommand> commands) {
    std::vector<std::uint64_t> ids;
    ids.reserve(commands.size());
    // All are written before any reply is read. If a send fails midway, replies to the earlier
    // ones may still arrive; later calls pass them over by id.
    for (DevToolsCommand& command : commands) {
        ids.push_back(TAV_TRY(cdp_send_to(
            connection, {{"method", command.method}, {"params", std::move(command.params)}},
            command.session)));
    }
    // An empty optional means no reply yet, which keeps it apart from a reply that was an error.
    std::vector<std::optional<std::expected<json, std::string>>> results(commands.size());
    for (std::size_t waiting = commands.size(); waiting > 0;) {
        DevToolsReply reply = TAV_TRY(cdp_next_reply(connection));
        const auto at = std::ranges::find(ids, reply.id);
        if (at == ids.end()) continue;
        const auto index = static_cast<std::size_t>(at - ids.begin());
        // A second reply to the same id must not lower `waiting` again, or the loop would end with
        // another slot still empty.
        if (results[index]) continue;
        results[index] = reply_result(reply.message, commands[index].method);
        --waiting;
    }
    std::vector<json> values;
    values.reserve(results.size());
    // Every slot is filled by now, so the optional can be dereferenced unchecked. If command 2
    // failed first and command 1 after it, the batch still reports command 1. An empty batch reads
    // nothing and gives an empty list.
    for (std::optional<std::expected<json, std::string>>& result : results) {
        if (!*result) return std::unexpected(std::move(result->error()));
        values.push_back(std::move(**result));
    }
    return values;
}

json evaluate_params(std::string_view expression, bool await_promise) {
    return {{"expression", expression}, {"awaitPromise", await_promise}, {"returnByValue", true}};
}

std::expected<json, std::string> evaluated_value(const json& result) {
    // A script that throws still gets an ordinary reply with a "result", so reply_result lets it
    // through and it has to be caught here.
    if (const json* details = member(result, "exceptionDetails")) {
        const json* exception = member(*details, "exception");
        const json* description =
            exception == nullptr ? nullptr : member(*exception, "description");
        const json* text = member(*details, "text");
        std::string reason = "error";
        if (description != nullptr && description->is_string()) {
            reason = description->get<std::string>();
        } else if (text != nullptr && text->is_string()) {
            reason = text->get<std::string>();
        }
        return std::unexpected(fmt::format("The card's script failed: {}", reason));
    }
    // The value sits two levels down: {"result": {"type": "number", "value": 5}} gives 5. A script
    // that ends in undefined has no "value" and gives null.
    const json* value = member(result, "result");
    value = value == nullptr ? nullptr : member(*value, "value");
    return value == nullptr ? json(nullptr) : *value;
}

std::expected<json, std::string> cdp_evaluate(DevToolsConnection& connection,
                                              std::string_view expression, bool await_promise) {
    const json result = TAV_TRY(
        cdp_call(connection, "Runtime.evaluate", evaluate_params(expression, await_promise), true));
    return evaluated_value(result);
}

// Widening keeps the float's exact value, so a scale of 1.5 stays 1.5 while 1.1 goes out as about
// 1.10000002.
json device_metrics_params(std::uint32_t width, std::uint32_t height, float scale) {
    return {{"width", width},
            {"height", height},
            {"deviceScaleFactor", std::isfinite(scale) ? json(static_cast<double>(scale)) : json()},
            {"mobile", false}};
}

}  // namespace tav
