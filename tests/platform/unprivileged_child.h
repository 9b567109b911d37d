#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/child_process.h"

namespace tav::test {

// The user a root test process drops to, so that permissions bind it.
inline constexpr uid_t unprivileged_id = 65534;  // nobody

// Runs `body` in a forked child, as `nobody` when this process is root (root passes every
// permission check, so a refused write or removal would never happen); gives what `body`
// returned, or none when the child could not drop its rights or did not end normally.
inline std::optional<std::string> as_unprivileged_user(const std::function<std::string()>& body) {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 ||
                               setresgid(unprivileged_id, unprivileged_id, unprivileged_id) != 0 ||
                               setresuid(unprivileged_id, unprivileged_id, unprivileged_id) != 0))
            _exit(2);
        const std::string said = body();
        const bool sent = write(out[1], said.data(), said.size()) == ssize_t(said.size());
        _exit(sent ? 0 : 3);
    }
    close(out[1]);
    std::string said;
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, std::size_t(n));
    close(out[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return std::nullopt;
    return said;
}

// What runs a Python script as `nobody`, for a program of another user beside this one (only
// root can start it); `args` follow the script in sys.argv.
inline ChildRequest unprivileged_python(std::string script, std::vector<std::string> args = {}) {
    const std::string id = std::to_string(unprivileged_id);
    std::vector<std::string> words = {"setpriv",        "--reuid=" + id,    "--regid=" + id,
                                      "--clear-groups", "/usr/bin/python3", "-c",
                                      std::move(script)};
    words.insert(words.end(), std::make_move_iterator(args.begin()),
                 std::make_move_iterator(args.end()));
    return {.args = std::move(words)};
}

}  // namespace tav::test
