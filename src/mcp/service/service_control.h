#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace tav {

// Control of the agent service from outside: start it detached and wait for it, stop it, and
// add or remove its start-at-login task. Every operation blocks its caller until it is done (a
// start up to about 8 s, a stop up to about 6.5 s); two controllers acting at once do not
// coordinate and see each other only through the probe.

// The outcome of start, stop, restart, install and uninstall: a success text or a failure text,
// both whole sentences.
using ControlOutcome = std::expected<std::string, std::string>;

// "http://127.0.0.1:{service_port}/mcp", where agents reach the service.
std::string service_address();

// True once the service answers as running, within 8 s of the call.
bool wait_for_service();

// Starts `{relaunch_executable} serve` detached in the user's home folder, its standard error in
// the logs folder's "service.log" (emptied first). Gives the pid or the launcher's failure text.
std::expected<uint32_t, std::string> spawn_service_process();

ControlOutcome start_service();
ControlOutcome stop_service();
// Stop then start: a failed stop is the outcome and nothing is started.
ControlOutcome restart_service();
// Adds the start-at-login task, then starts the service unless it already runs.
ControlOutcome install_service();
// Stops the service and removes the task, whatever either does; always a success.
ControlOutcome uninstall_service();

// The status command's lines, each ending in a newline: whether the service runs (with its pid,
// uptime, sessions and rendering videos) and whether it starts at login.
std::string service_status_text();

// The `service` sub-command for its second word ("status" when there is none): a success text on
// standard output, exit code 0; a failure text on standard error, exit code 1.
int run_service_command(std::string_view word);

}  // namespace tav
