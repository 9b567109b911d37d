#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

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

}  // namespace tav::test
