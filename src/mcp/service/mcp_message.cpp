/*
 * Turns one parsed JSON-RPC message into the reply to send back, or into no reply at all.
 * handle_mcp_message picks the id, method and params out of the message and lets run_method choose
 * the handler. It then wraps the outcome as a result or an error under that id. Tool calls take a
 * longer path: the request's progress token and the link's notify become a progress callback,
 * which is handed to the tool together with the stop. The remaining functions let a transport
 * inspect a message before dispatching it, or build error replies of its own.
 */
#include "mcp/service/mcp_message.h"

#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "base/version.h"
#include "mcp/tools/call_tool.h"
#include "mcp/tools/tool_catalogue.h"
#include "process/crash_report.h"

namespace tav {
namespace {

using nlohmann::json;

// Answered only when the client names no version as a string; otherwise the client's own string is
// sent back.
constexpr std::string_view default_protocol_version = "2025-06-18";
constexpr std::string_view notification_prefix = "notifications/";
constexpr int unknown_method_code = -32601;
constexpr int invalid_params_code = -32602;
constexpr int internal_error_code = -32603;
constexpr auto progress_interval = std::chrono::milliseconds(250);
// Every progress notification carries the token, so a long one is refused rather than copied.
constexpr std::size_t max_progress_token_bytes = 1024;

constexpr std::string_view server_instructions =
    "Tavrolin makes cinematic whiteboard animations and presentations. Aim for broadcast quality: "
    "call cinematic_guide first. Workflow: create_project, write the narration script, build shots "
    "with add_slide / add_text / add_drawing / add_image, and add_card for anything structured "
    "(charts, numbers, tables, comparisons, steps, timelines, checklists, quotes, code, equations, "
    "name titles, end cards; call list_cards once) or add_html for your own HTML and CSS (keep one "
    "idea per item, up to ~8 words), add_narration per scene (voices flow over the following "
    "items; the animation never stops for them), make_music, then auto_direct for a cinematic "
    "polish and review_production to fix what remains. Look at preview_card and render_frame "
    "pictures before export_video; use background:true for long exports and check job_status. "
    "Coordinates: the first frame spans x -960..960, y -540..540.";

// Carries no id, because run_method never sees one; handle_mcp_message adds it when it builds the
// reply.
struct MethodError {
    int code;
    std::string message;
};

// A method's outcome: its result, an error, or nothing at all (a notification).
struct Silent {};
using Outcome = std::variant<json, MethodError, Silent>;

json initialize_result(const json& params) {
    std::string version(default_protocol_version);
    if (params.is_object()) {
        const auto found = params.find("protocolVersion");
        // The string is echoed without being checked against any list, so a client asking for
        // "abc" is told "abc". A number or null here leaves the default in place.
        if (found != params.end() && found->is_string()) version = found->get<std::string>();
    }
    return {{"capabilities", {{"tools", {{"listChanged", false}}}}},
            {"instructions", server_instructions},
            {"protocolVersion", version},
            {"serverInfo",
             {{"name", program_command_name},
              {"title", program_display_name},
              {"version", program_version}}}};
}

// The request's params._meta.progressToken when it is a string or an integer.
const json* any_progress_token(const json& params) {
    if (!params.is_object()) return nullptr;
    const auto meta = params.find("_meta");
    if (meta == params.end() || !meta->is_object()) return nullptr;
    const auto token = meta->find("progressToken");
    if (token == meta->end() || !(token->is_string() || token->is_number_integer())) return nullptr;
    // Points into params, so it is valid only while the caller's message lives and stays
    // unchanged.
    return &*token;
}

// Counts bytes, not characters: a string of 1024 bytes passes and one of 1025 does not. An integer
// is never too long.
bool token_too_long(const json& token) {
    return token.is_string() &&
           token.get_ref<const std::string&>().size() > max_progress_token_bytes;
}

// The progress token when it is one that is used: an integer, or a string of at most 1 KiB.
const json* progress_token(const json& params) {
    const json* token = any_progress_token(params);
    return token && !token_too_long(*token) ? token : nullptr;
}

// Returns a reference into message, or to a shared empty object when there are no params, so
// message must outlive it. The params may be of any JSON type, which is why callers test is_object
// themselves.
const json& message_params(const json& message) {
    static const json no_params = json::object();
    if (!message.is_object()) return no_params;
    const auto found = message.find("params");
    return found != message.end() ? *found : no_params;
}

bool has_method(const json& message, std::string_view method) {
    if (!message.is_object()) return false;
    const auto found = message.find("method");
    return found != message.end() && found->is_string() &&
           found->get_ref<const std::string&>() == method;
}

// Gives no value only for a cancelled call; any other failure becomes a result whose text
// describes it. A missing or non-string name reaches call_tool as the empty string, and arguments
// are passed on whatever their JSON type.
std::optional<json> tools_call_result(McpSession& session, const json& params,
                                      const RequestLink& link) {
    static const json no_args = json::object();
    std::string name;
    const json* args = &no_args;
    if (params.is_object()) {
        const auto found_name = params.find("name");
        if (found_name != params.end() && found_name->is_string())
            name = found_name->get<std::string>();
        const auto found_args = params.find("arguments");
        if (found_args != params.end()) args = &*found_args;
    }
    CallWatch watch{.stop = link.stop};
    // Without both a usable token and a notify, watch.progress stays unset. The notifier takes its
    // own copy of the token, so it doesn't depend on params.
    if (const json* token = progress_token(params); token && link.notify)
        watch.progress = progress_notifier(*token, link.notify, link.stop);
    const ToolResult result = call_tool(session, name, *args, std::move(watch));
    // Has to come before the reply is built, or a cancelled call would be answered like a failed
    // one.
    if (!result && result.error() == call_cancelled) return std::nullopt;
    return json{{"content", json::array({{{"text", tool_result_text(result)}, {"type", "text"}}})},
                {"isError", !result.has_value()}};
}

Outcome run_method(McpSession& session, std::string_view method, const json& params,
                   const RequestLink& link) {
    if (method == "ping") return json::object();
    if (method == "initialize") return initialize_result(params);
    if (method == "tools/list") return json{{"tools", tool_catalogue()}};
    if (method == "tools/call") {
        // Asks any_progress_token, since progress_token gives null for an overlong token just as
        // for an absent one and the two could not be told apart. The refusal applies even when the
        // link has no notify.
        if (const json* token = any_progress_token(params); token && token_too_long(*token)) {
            return MethodError{invalid_params_code,
                               "The progress token is longer than 1 KiB. Send a shorter one."};
        }
        std::optional<json> result = tools_call_result(session, params, link);
        if (!result) return Silent{};
        return std::move(*result);
    }
    // Tested after the exact names. A "notifications/cancelled" has no effect here: the transport
    // acts on it by way of cancelled_request_id.
    if (method.starts_with(notification_prefix)) return Silent{};
    return MethodError{unknown_method_code, "Unknown method " + std::string(method)};
}

}  // namespace

std::optional<json> handle_mcp_message(McpSession& session, const json& message,
                                       const RequestLink& link) {
    static const json no_params = json::object();
    std::optional<json> id = request_id(message);
    std::string method;
    const json* params = &no_params;
    if (message.is_object()) {
        if (const auto found = message.find("method"); found != message.end() && found->is_string())
            method = found->get<std::string>();
        if (const auto found = message.find("params"); found != message.end()) params = &*found;
    }

    // Runs before the id is looked at, so a message without an id still has its method carried
    // out.
    Outcome outcome = run_method(session, method, *params, link);
    // Silent wins over an id: a cancelled call, or a notification sent with an id, goes
    // unanswered.
    if (!id || std::holds_alternative<Silent>(outcome)) return std::nullopt;
    if (const MethodError* error = std::get_if<MethodError>(&outcome))
        return error_reply(std::move(*id), error->code, error->message);
    // Silent and MethodError have been ruled out above, so std::get finds the json alternative and
    // cannot throw.
    return json{
        {"id", std::move(*id)}, {"jsonrpc", "2.0"}, {"result", std::move(std::get<json>(outcome))}};
}

json error_reply(json id, int code, std::string_view message) {
    return {{"error", {{"code", code}, {"message", message}}},
            {"id", std::move(id)},
            {"jsonrpc", "2.0"}};
}

std::optional<json> request_id(const json& message) {
    if (!message.is_object()) return std::nullopt;
    const auto found = message.find("id");
    if (found == message.end()) return std::nullopt;
    // A null id comes back as an optional holding JSON null, distinct from an empty optional, so
    // callers must test the optional and not the value.
    return *found;
}

json out_of_memory_reply(json id) {
    // std::current_exception is null outside a handler, so this function must be called from
    // within the catch block.
    report_caught_exception(std::current_exception());
    return error_reply(std::move(id), internal_error_code,
                       "Tavrolin ran out of memory for this request. A crash report was saved in "
                       "Tavrolin's logs folder.");
}

std::optional<json> cancelled_request_id(const json& message) {
    if (!has_method(message, "notifications/cancelled")) return std::nullopt;
    const json& params = message_params(message);
    if (!params.is_object()) return std::nullopt;
    const auto id = params.find("requestId");
    if (id == params.end() || !(id->is_string() || id->is_number_integer())) return std::nullopt;
    return *id;
}

bool is_tool_call(const json& message) {
    return has_method(message, "tools/call");
}

// Uses progress_token, so a call whose token is too long answers false, in line with run_method
// refusing it before any progress could be sent.
bool asks_for_progress(const json& message) {
    return is_tool_call(message) && message.contains("id") &&
           progress_token(message_params(message)) != nullptr;
}

std::function<void(std::uint64_t, std::uint64_t, std::string_view)> progress_notifier(
    json token, std::function<void(const json&)> notify, std::stop_token stop) {
    // Held through a shared_ptr because std::function needs a copyable callable and a mutex can't
    // be copied; all copies of the notifier thus share one limit and one cancelled flag.
    struct Sent {
        std::mutex mutex;
        bool any = false;
        bool cancelled = false;
        std::uint64_t done = 0;
        std::chrono::steady_clock::time_point at;
        // Last: it goes first, waiting for a cancel being marked.
        std::optional<std::stop_callback<std::function<void()>>> on_cancel;
    };
    // The callback below captures a plain reference to this state: a shared_ptr stored inside the
    // state it owns would keep it alive forever. If the stop was already asked, the callback runs
    // during emplace, and the notifier never sends anything.
    auto sent = std::make_shared<Sent>();
    // Marked under the lock a notice is sent under: the cancel waits for one being sent, and none
    // starts after it.
    sent->on_cancel.emplace(std::move(stop), [&state = *sent] {
        const std::lock_guard lock(state.mutex);
        state.cancelled = true;
    });
    return [token = std::move(token), notify = std::move(notify), sent = std::move(sent)](
               std::uint64_t done, std::uint64_t total, std::string_view note) {
        // Read before the lock, so a thread that had to wait may hold a time earlier than
        // sent->at; the difference is then negative and its report is dropped.
        const auto now = std::chrono::steady_clock::now();
        const std::lock_guard lock(sent->mutex);
        if (sent->cancelled) return;
        // The first report passes even with done at 0. After 5 is sent at 0 ms, 6 at 100 ms is
        // dropped as too soon, 9 at 300 ms goes out, and another 9 at 600 ms is dropped as no
        // advance. Dropped reports are not kept for later, so the final step may go unsent.
        if (sent->any && (done <= sent->done || now - sent->at < progress_interval)) return;
        sent->any = true;
        sent->done = done;
        sent->at = now;
        json params{{"progress", done}, {"progressToken", token}};
        if (total != 0) params["total"] = total;
        if (!note.empty()) params["message"] = note;
        // Called with the mutex held, which keeps notices in rising order across threads. The
        // mutex is not recursive, so notify must neither call this notifier again nor ask the same
        // stop, whose callback takes the same lock.
        notify({{"jsonrpc", "2.0"},
                {"method", "notifications/progress"},
                {"params", std::move(params)}});
    };
}

}  // namespace tav
