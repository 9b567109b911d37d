#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/child_process.h"

namespace tav::test {

struct ProgramRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

// Starts the built program with the words in `folder`, which also holds its home, data, cache and
// config folders, so nothing of the user's is read or written; `extra_env` is set over that. It
// leads a process group of its own, as a terminal's foreground job does.
inline std::expected<ChildProcess, std::string> start_tavrolin(
    const std::vector<std::string>& words, const std::filesystem::path& folder,
    const std::vector<std::pair<std::string, std::string>>& extra_env = {}) {
    std::vector<std::string> args = {TAV_PROGRAM};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<std::pair<std::string, std::string>> env = {
        {"HOME", (folder / "home").string()},
        {"XDG_DATA_HOME", (folder / "data").string()},
        {"XDG_CACHE_HOME", (folder / "cache").string()},
        {"XDG_CONFIG_HOME", (folder / "config").string()}};
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    return ChildProcess::start({.args = std::move(args),
                                .errors = ChildErrors::tail,
                                .working_dir = folder,
                                .extra_env = std::move(env)});
}

// Waits for a started program to end; its exit code, and its output streams.
inline ProgramRun finish_tavrolin(ChildProcess& child) {
    const auto exit = child.wait();
    EXPECT_TRUE(exit) << exit.error();
    ChildOutput output = child.take_output();
    return {exit ? exit->exit_code : -1, std::move(output.output), std::move(output.error_tail)};
}

// Runs the built program with the words in `folder` (see start_tavrolin) to its end.
inline ProgramRun run_tavrolin(const std::vector<std::string>& words,
                               const std::filesystem::path& folder) {
    auto child = start_tavrolin(words, folder);
    EXPECT_TRUE(child) << child.error();
    if (!child) return {};
    return finish_tavrolin(*child);
}

}  // namespace tav::test
