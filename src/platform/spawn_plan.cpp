#include "platform/spawn_plan_p.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

extern char** environ;

namespace tav {

std::vector<std::string> child_environment(
    const std::vector<std::pair<std::string, std::string>>& extra,
    const std::vector<std::string>& removed) {
    // Whether the "NAME=value" entry sets that name.
    auto sets = [](std::string_view entry, std::string_view name) {
        return entry.starts_with(name) && entry.size() > name.size() && entry[name.size()] == '=';
    };
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string_view text = *entry;
        const bool dropped =
            std::ranges::any_of(extra,
                                [&](const auto& setting) { return sets(text, setting.first); }) ||
            std::ranges::any_of(removed, [&](const std::string& name) { return sets(text, name); });
        if (!dropped) entries.emplace_back(text);
    }
    for (const auto& [name, value] : extra)
        entries.push_back(name + "=" + value);
    return entries;
}

SpawnPlan::SpawnPlan(const ChildStreams& streams,
                     const std::optional<std::filesystem::path>& working_dir, ChildGroup group) {
    posix_spawn_file_actions_init(&actions_);
    posix_spawnattr_init(&attributes_);
    auto step = [this](int result) {
        if (error_ == 0) error_ = result;
    };
    auto stream = [&](int ours, int child_fd, int null_flags) {
        if (ours >= 0) {
            step(posix_spawn_file_actions_adddup2(&actions_, ours, child_fd));
        } else {
            step(posix_spawn_file_actions_addopen(&actions_, child_fd, "/dev/null", null_flags, 0));
        }
    };
    stream(streams.in, STDIN_FILENO, O_RDONLY);
    stream(streams.out, STDOUT_FILENO, O_WRONLY);
    stream(streams.err, STDERR_FILENO, O_WRONLY);
    // The child's descriptors are set in order, so a source below the last one handed would be
    // overwritten before its turn; such a source is copied above them first. The copy also keeps
    // the source from being the same number as its place, where the flag to close it on exec
    // would stay.
    const int first_free = STDERR_FILENO + 1 + static_cast<int>(streams.handed.size());
    lifted_.reserve(streams.handed.size());
    for (std::size_t i = 0; i < streams.handed.size(); ++i) {
        int source = streams.handed[i];
        if (source >= 0 && source < first_free) {
            lifted_.emplace_back(fcntl(source, F_DUPFD_CLOEXEC, first_free));
            if (!lifted_.back()) step(errno);
            source = lifted_.back().get();
        }
        step(posix_spawn_file_actions_adddup2(&actions_, source,
                                              STDERR_FILENO + 1 + static_cast<int>(i)));
    }
    if (working_dir) step(posix_spawn_file_actions_addchdir_np(&actions_, working_dir->c_str()));
    step(posix_spawn_file_actions_addclosefrom_np(&actions_, first_free));

    sigset_t no_signals;
    sigemptyset(&no_signals);
    // The agent loop ignores SIGPIPE, and an ignored signal would pass to the child: a program
    // writing to a closed pipe expects to end by it.
    sigset_t default_signals;
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    const int placement =
        group == ChildGroup::own_group ? POSIX_SPAWN_SETPGROUP : POSIX_SPAWN_SETSID;
    step(posix_spawnattr_setflags(
        &attributes_,
        static_cast<short>(placement | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF)));
    step(posix_spawnattr_setpgroup(&attributes_, 0));
    step(posix_spawnattr_setsigmask(&attributes_, &no_signals));
    step(posix_spawnattr_setsigdefault(&attributes_, &default_signals));
}

SpawnPlan::~SpawnPlan() {
    posix_spawn_file_actions_destroy(&actions_);
    posix_spawnattr_destroy(&attributes_);
}

std::expected<pid_t, int> SpawnPlan::spawn(const char* program, char* const argv[],
                                           char* const envp[]) const {
    if (error_ != 0) return std::unexpected(error_);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program, &actions_, &attributes_, argv, envp);
    if (error != 0) return std::unexpected(error);
    return pid;
}

}  // namespace tav
