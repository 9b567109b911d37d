#include "ai/pip_env.h"

#include <cerrno>

#include <fmt/core.h>
#include <fmt/ranges.h>

#include "ai/ai_paths.h"
#include "platform/child_process.h"
#include "platform/errno_text.h"
#include "platform/process.h"

namespace tav {

std::expected<bool, std::string> pip_env(const InstallLog& log,
                                         const std::vector<std::string>& command) {
    write_log_line(log, fmt::format("$ {}", fmt::join(command, " ")));
    if (!command.empty() && !find_program(command[0])) {
        return std::unexpected(fmt::format("{}: {}", command[0], errno_text(ENOENT)));
    }
    std::expected<ChildProcess, std::string> child = ChildProcess::start({
        .args = command,
        .output = ChildStdout::to_fd,
        .errors = ChildErrors::merged,
        .extra_env = {{"PIP_CONFIG_FILE", "/dev/null"}, {"UV_SKIP_WHEEL_FILENAME_CHECK", "1"}},
        .removed_env = {"PIP_EXTRA_INDEX_URL", "PIP_INDEX_URL", "UV_INDEX_URL",
                        "UV_EXTRA_INDEX_URL"},
        .output_fd = log.fd.get(),
        .priority = ChildPriority::background,
    });
    if (!child) return std::unexpected(child.error());
    std::expected<ChildExit, std::string> exit = child->wait();
    if (!exit) return std::unexpected(exit.error());
    return exit->exit_code == 0;
}

std::expected<bool, std::string> pip_install(const InstallLog& log, const UvHandle& uv,
                                             const std::vector<std::string>& packages,
                                             const std::vector<std::string>& options) {
    const std::string python = venv_python().native();
    std::vector<std::string> command;
    if (uv) {
        command = {*uv, "pip", "install", "--python", python};
    } else {
        command = {python, "-m", "pip", "install", "--isolated", "--upgrade"};
    }
    command.insert(command.end(), options.begin(), options.end());
    command.insert(command.end(), packages.begin(), packages.end());
    return pip_env(log, command);
}

}  // namespace tav
