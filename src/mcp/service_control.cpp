/*
 * Controls the agent service from another process and keeps no state between calls: whether the
 * service runs is learned by probing its port. Starting launches a detached `serve` and polls
 * until it answers; stopping posts /shutdown and polls until it no longer does. Restart, install
 * and uninstall are built from these steps, the last two also changing the login task, and
 * run_service_command maps a word to an operation and prints its outcome.
 */
#include "mcp/service_control.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "jobs/render_jobs.h"
#include "mcp/login_task.h"
#include "mcp/service_probe.h"
#include "model/data_folder.h"
#include "model/service_port.h"
#include "platform/folders.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr auto service_start_wait = 8s;
constexpr auto service_start_poll = 250ms;
// With the pause below, 20 x 150 ms gives a stopping service about 3 s, on top of the wait for its
// /shutdown reply.
constexpr int service_stop_probes = 20;
constexpr auto service_stop_poll = 150ms;
constexpr auto shutdown_read_timeout = 3s;

fs::path service_log_path() {
    return logs_dir() / "service.log";
}

// A /health member as the status line writes it: its JSON text, "null" when it is missing.
std::string health_member(const nlohmann::json& health, const char* key) {
    // A value that isn't an object has no members to find, so it gives "null" too. The number 4321
    // comes out as 4321, while a string would keep its quotes.
    const auto found = health.find(key);
    return found == health.end() ? "null" : found->dump();
}

}  // namespace

std::string service_address() {
    return fmt::format("http://127.0.0.1:{}/mcp", service_port());
}

bool wait_for_service() {
    const auto deadline = std::chrono::steady_clock::now() + service_start_wait;
    // The deadline is checked between probes, so one begun just before it still counts. With quick
    // probes, 8 s at 250 ms is about 32 tries.
    while (std::chrono::steady_clock::now() <= deadline) {
        if (probe_service(service_port())) return true;
        std::this_thread::sleep_for(service_start_poll);
    }
    return false;
}

std::expected<uint32_t, std::string> spawn_service_process() {
    // No --port is passed, so `serve` falls back to service_port(), the port probed here.
    return spawn_render_process(relaunch_executable(), {"serve"}, service_log_path(), home_dir());
}

ControlOutcome start_service() {
    if (probe_service(service_port())) return "Already running at " + service_address();
    if (std::expected<uint32_t, std::string> pid = spawn_service_process(); !pid) {
        return std::unexpected(pid.error());
    }
    // The pid isn't used: a process that launches but exits early shows only as this wait running
    // out.
    if (!wait_for_service()) {
        return std::unexpected(
            "The service didn't start. See the service.log file in Tavrolin's logs folder.");
    }
    return "Running at " + service_address();
}

ControlOutcome stop_service() {
    // Counts as success, so restarting a service that isn't running simply starts it.
    if (!probe_service(service_port())) return "The service isn't running.";
    // The reply is ignored because the probes below decide whether the service has stopped.
    [[maybe_unused]] const auto ignored =
        local_http_request(service_port(), "POST", "/shutdown", shutdown_read_timeout);
    for (int probe = 0; probe < service_stop_probes; ++probe) {
        if (!probe_service(service_port())) return "Stopped.";
        std::this_thread::sleep_for(service_stop_poll);
    }
    return std::unexpected("The service didn't stop.");
}

ControlOutcome restart_service() {
    if (ControlOutcome stopped = stop_service(); !stopped) return stopped;
    return start_service();
}

ControlOutcome install_service() {
    // Comes first, so a refused task leaves nothing started. A failure further down leaves the
    // task in place.
    if (!login_task(LoginTaskUse::create)) {
        return std::unexpected("The system wouldn't add the start-at-login task.");
    }
    if (!probe_service(service_port())) {
        if (std::expected<uint32_t, std::string> pid = spawn_service_process(); !pid) {
            return std::unexpected(pid.error());
        }
    }
    if (!wait_for_service()) {
        return std::unexpected(
            "The service is set to start at login, but it didn't answer yet. Check " +
            service_log_path().string());
    }
    return "The Tavrolin service is running and starts when you log in. Agents connect to " +
           service_address();
}

ControlOutcome uninstall_service() {
    // The outcome is dropped so that a failed stop doesn't keep the task from being removed.
    [[maybe_unused]] const ControlOutcome stopped = stop_service();
    [[maybe_unused]] const bool removed = login_task(LoginTaskUse::remove);
    return "The Tavrolin service is stopped and won't start at login.";
}

std::string service_status_text() {
    const std::expected<nlohmann::json, std::string> health = probe_service(service_port());
    if (!health) {
        return fmt::format("Not running. {}\n",
                           login_task(LoginTaskUse::query)
                               ? "It's set to start at login; run: tavrolin service start"
                               : "Run: tavrolin service install");
    }
    return fmt::format(
        "Running at {} (pid {}, up {} s, {} agent session(s), {} video(s) rendering)\n"
        "Starts at login: {}\n",
        service_address(), health_member(*health, "pid"), health_member(*health, "uptime_secs"),
        health_member(*health, "sessions"), health_member(*health, "jobs_running"),
        login_task(LoginTaskUse::query) ? "yes" : "no (run: tavrolin service install)");
}

int run_service_command(std::string_view word) {
    // Handled apart because its text already ends in a newline and it has no failure outcome. An
    // empty word isn't taken as "status" here; it ends as unknown.
    if (word == "status") {
        fmt::print("{}", service_status_text());
        return 0;
    }
    ControlOutcome outcome;
    if (word == "start") {
        outcome = start_service();
    } else if (word == "stop") {
        outcome = stop_service();
    } else if (word == "restart") {
        outcome = restart_service();
    } else if (word == "install" || word == "enable") {
        outcome = install_service();
    } else if (word == "uninstall" || word == "disable" || word == "remove") {
        outcome = uninstall_service();
    } else {
        outcome = std::unexpected(fmt::format(
            "Unknown service command '{}'. Use install, uninstall, start, stop, restart or status.",
            word));
    }
    if (!outcome) {
        fmt::print(stderr, "{}\n", outcome.error());
        return 1;
    }
    fmt::print("{}\n", *outcome);
    return 0;
}

}  // namespace tav
