#include "app/agent_step.h"

#include <algorithm>
#include <expected>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "app/editor_app.h"
#include "app/job_start.h"
#include "app/job_workers.h"
#include "app/status_message.h"
#include "jobs/render_jobs.h"
#include "mcp/protocol/service_probe.h"
#include "model/service_port.h"
#include "platform/unicode.h"

namespace tav {
namespace {

// How old, in seconds of input time, the service's state may grow before it is asked again.
constexpr double service_probe_interval = 3.0;
// The frame that sends the next probe comes this much after it is due, so it is past due.
constexpr double probe_frame_margin = 0.05;

// `text` as one word of a POSIX shell: in single quotes, inside which nothing is special, each
// single quote closing the quotes, escaped, and opening them again.
std::string shell_word(std::string_view text) {
    std::string word = "'";
    for (const char c : text) {
        if (c == '\'') {
            word += "'\\''";
        } else {
            word += c;
        }
    }
    word += '\'';
    return word;
}

// Asks the service at `port` whether it runs and answers through `answer`: any failure, even one
// inside, reads as stopped. Then wakes the editor, so an idle window shows the answer.
void service_probe_worker(uint16_t port, Sender<bool> answer,
                          std::shared_ptr<Waker> waker) noexcept {
    bool running = false;
    try {
        running = probe_service(port).has_value();
    } catch (...) {
        // A fault reads as stopped.
    }
    try {
        answer.send(running);
    } catch (...) {
        // No memory for the answer: the channel then reads as closed, which is stopped too.
    }
    if (waker) waker->wake();
}

// Takes in the answer of the probe that is out, if it came.
void take_probe_answer(AgentWindow& window) {
    if (!window.service_probe) return;
    std::expected<bool, RecvError> answer = window.service_probe->try_recv();
    if (!answer && answer.error() == RecvError::empty) return;
    if (!window.service_probe_stale) window.service_running = answer.value_or(false);
    window.service_probe.reset();
    window.service_probe_stale = false;
}

// Sends a probe out when the state is unknown or older than the interval, unless one is out or
// a switch job runs (its end makes the state unknown anyway).
void refresh_service_state(AgentWindow& window, const GuiCtx& ctx, bool busy) {
    take_probe_answer(window);
    const bool due = !window.service_running ||
                     ctx.input_time - window.service_checked_at > service_probe_interval;
    if (!due || window.service_probe || busy) return;
    window.service_checked_at = ctx.input_time;
    Channel<bool> answer = make_channel<bool>();
    try {
        std::thread(service_probe_worker, service_port(), std::move(answer.tx), ctx.waker).detach();
    } catch (const std::system_error&) {
        window.service_running = false;
        return;
    }
    window.service_probe.emplace(std::move(answer.rx));
}

// The texts of this program and port, made again only when either changes.
void refresh_agent_texts(AgentWindow& window) {
    std::string now = relaunch_executable();
    const uint16_t port_now = service_port();
    AgentTexts& texts = window.frame.texts;
    if (now == window.program && port_now == window.port && !texts.command.empty()) return;
    window.program = std::move(now);
    window.port = port_now;
    texts = agent_texts(to_valid_utf8(window.program), window.port);
}

}  // namespace

AgentTexts agent_texts(const std::string& command, uint16_t port) {
    AgentTexts texts;
    texts.command = command;
    const std::string quoted =
        nlohmann::json(command).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    texts.snippet = fmt::format(
        "{{\n"
        "  \"mcpServers\": {{\n"
        "    \"tavrolin\": {{\n"
        "      \"command\": {},\n"
        "      \"args\": [\"--mcp\"]\n"
        "    }}\n"
        "  }}\n"
        "}}",
        quoted);
    texts.local_command = fmt::format("claude mcp add tavrolin -- {} --mcp", shell_word(command));
    texts.service_address = fmt::format("http://127.0.0.1:{}/mcp", port);
    texts.http_command =
        fmt::format("claude mcp add --transport http tavrolin {}", texts.service_address);
    return texts;
}

void agent_window_step(EditorApp& app, GuiCtx& ctx, const WindowDraw& draw) {
    AgentWindow& window = app.agent_window;
    if (!window.open) return;
    AgentFrame& frame = window.frame;
    refresh_agent_texts(window);
    frame.busy = task_listed(app, service_job_key);
    refresh_service_state(window, ctx, frame.busy);
    frame.running = window.service_running.value_or(false);
    frame.copy.reset();
    frame.service.reset();
    // The state is followed while the window is open, even when nothing else asks for frames.
    const double next_probe = window.service_checked_at + service_probe_interval;
    repaint_after(ctx, std::max(0.0, next_probe - ctx.input_time) + probe_frame_margin);

    bool open = true;
    if (draw) draw(app, ctx, open);

    if (frame.copy) {
        ctx.copied_text = std::move(*frame.copy);
        set_status_message(app, ctx, "Copied");
    }
    if (frame.service == ServiceSwitch::stop) {
        run_service_job(app, ctx, "Stopping the service…", ServiceSwitch::stop);
    } else if (frame.service == ServiceSwitch::start) {
        run_service_job(app, ctx, "Starting the service…", ServiceSwitch::start);
    }
    if (window.service_probe && task_listed(app, service_job_key))
        window.service_probe_stale = true;
    window.open = open;
}

void run_service_job(EditorApp& app, GuiCtx& ctx, std::string label, ServiceSwitch action) {
    start_job(app, ctx, Task{std::move(label), std::string(service_job_key)},
              [action](JobReply reply) { service_switch_worker(action, std::move(reply)); });
}

}  // namespace tav
