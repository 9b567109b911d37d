#include "cards/devtools_client.h"

#include <cmath>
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

const json* member(const json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Answers the events that would otherwise stall the page; others need nothing.
std::expected<void, std::string> answer_event(DevToolsConnection& connection, const json& message) {
    const json* method = member(message, "method");
    if (method == nullptr || !method->is_string()) return {};
    if (*method == "Page.javascriptDialogOpening") {
        TAV_TRY(cdp_send(
            connection, {{"method", "Page.handleJavaScriptDialog"}, {"params", {{"accept", true}}}},
            true));
    } else if (*method == "Fetch.requestPaused") {
        const json* params = member(message, "params");
        const json* request = params == nullptr ? nullptr : member(*params, "requestId");
        TAV_TRY(cdp_send(connection,
                         {{"method", "Fetch.failRequest"},
                          {"params",
                           {{"requestId", request == nullptr ? json(nullptr) : *request},
                            {"errorReason", "BlockedByClient"}}}},
                         true));
    }
    return {};
}

bool is_reply_to(const json& message, std::uint64_t id) {
    const json* reply_id = member(message, "id");
    return reply_id != nullptr && reply_id->is_number_unsigned() &&
           reply_id->get<std::uint64_t>() == id;
}

std::string error_message(const json& error) {
    const json* message = member(error, "message");
    return message != nullptr && message->is_string() ? message->get<std::string>() : "failed";
}

}  // namespace

std::expected<std::uint64_t, std::string> cdp_send(DevToolsConnection& connection, json command,
                                                   bool to_page) {
    const std::uint64_t id = ++connection.last_command_id;
    command["id"] = id;
    if (to_page) command["sessionId"] = connection.page_session;
    const std::string text = command.dump(-1, ' ', false, json::error_handler_t::replace);
    if (auto written = connection.pipe.write_message(text, connection.reply_wait); !written) {
        return std::unexpected(stopped_answering(written.error()));
    }
    return id;
}

std::expected<json, std::string> cdp_call(DevToolsConnection& connection, std::string_view method,
                                          json params, bool to_page) {
    const std::uint64_t id =
        TAV_TRY(cdp_send(connection, {{"method", method}, {"params", std::move(params)}}, to_page));
    for (;;) {
        const auto text = connection.pipe.read_message(connection.reply_wait);
        if (!text) {
            if (text.error().timed_out) {
                return std::unexpected(std::string(
                    "The card's script ran too long and was stopped. Look for an endless loop."));
            }
            return std::unexpected(stopped_answering(text.error().text));
        }
        const json message = TAV_TRY(parse_message(*text));
        if (!message.is_object()) continue;
        if (is_reply_to(message, id)) {
            if (const json* error = member(message, "error")) {
                return std::unexpected(fmt::format("{}: {}", method, error_message(*error)));
            }
            const json* result = member(message, "result");
            return result == nullptr ? json(nullptr) : *result;
        }
        TAV_TRY(answer_event(connection, message));
    }
}

std::expected<json, std::string> cdp_evaluate(DevToolsConnection& connection,
                                              std::string_view expression, bool await_promise) {
    const json result = TAV_TRY(cdp_call(
        connection, "Runtime.evaluate",
        {{"expression", expression}, {"awaitPromise", await_promise}, {"returnByValue", true}},
        true));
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
    const json* value = member(result, "result");
    value = value == nullptr ? nullptr : member(*value, "value");
    return value == nullptr ? json(nullptr) : *value;
}

json device_metrics_params(std::uint32_t width, std::uint32_t height, float scale) {
    return {{"width", width},
            {"height", height},
            {"deviceScaleFactor", std::isfinite(scale) ? json(static_cast<double>(scale)) : json()},
            {"mobile", false}};
}

}  // namespace tav
