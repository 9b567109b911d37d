#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/project.h"
#include "platform/child_process.h"
#include "tests/cli/plain_project.h"
#include "tests/platform/build_slowness.h"
#include "tests/platform/build_tree.h"

namespace tav::test {

struct ProgramRun {
    int exit_code = -1;
    std::string out;
    std::string err;
    std::size_t peak_memory = 0;  // the program's, or that of a process it ran if that was more
};

// What starts the built program with the words in `folder`, which also holds its home, data,
// cache and config folders, so nothing of the user's is read or written; `extra_env` is set over
// that. It leads a process group of its own, as a terminal's foreground job does. Its standard
// input is /dev/null, or a pipe for ChildProcess::write_input under ChildInput::pipe.
inline ChildRequest tavrolin_request(
    const std::vector<std::string>& words, const std::filesystem::path& folder,
    const std::vector<std::pair<std::string, std::string>>& extra_env = {},
    ChildInput input = ChildInput::none) {
    std::vector<std::string> args = {TAV_PROGRAM};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<std::pair<std::string, std::string>> env = {
        {"HOME", (folder / "home").string()},
        {"XDG_DATA_HOME", (folder / "data").string()},
        {"XDG_CACHE_HOME", (folder / "cache").string()},
        {"XDG_CONFIG_HOME", (folder / "config").string()}};
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    return {.args = std::move(args),
            .input = input,
            .errors = ChildErrors::tail,
            .working_dir = folder,
            .extra_env = std::move(env)};
}

// Starts the built program as tavrolin_request says.
inline std::expected<ChildProcess, std::string> start_tavrolin(
    const std::vector<std::string>& words, const std::filesystem::path& folder,
    const std::vector<std::pair<std::string, std::string>>& extra_env = {},
    ChildInput input = ChildInput::none) {
    return ChildProcess::start(tavrolin_request(words, folder, extra_env, input));
}

// Waits for a started program to end, its exit code, output streams and peak memory. A run
// still going after `limit` (times build_slowness) fails the test and is killed, with its
// process group.
inline ProgramRun finish_tavrolin(ChildProcess& child,
                                  std::chrono::seconds limit = std::chrono::hours(1)) {
    limit *= build_slowness;
    const auto ended = child.wait_until({.at = ChildProcess::Clock::now() + limit});
    EXPECT_TRUE(ended) << ended.error();
    ProgramRun run;
    if (ended && *ended) {
        run.exit_code = (*ended)->exit_code;
        run.peak_memory = (*ended)->peak_memory;
    } else if (ended) {
        ADD_FAILURE() << "still running after " << limit.count() << " s";
        child.kill();
    }
    ChildOutput output = child.take_output();
    run.out = std::move(output.output);
    run.err = std::move(output.error_tail);
    return run;
}

// Runs the built program with the words in `folder` (see start_tavrolin) to its end.
inline ProgramRun run_tavrolin(const std::vector<std::string>& words,
                               const std::filesystem::path& folder,
                               std::chrono::seconds limit = std::chrono::hours(1)) {
    auto child = start_tavrolin(words, folder);
    EXPECT_TRUE(child) << child.error();
    if (!child) return {};
    return finish_tavrolin(*child, limit);
}

// Runs the built program with the words in `folder` (see start_tavrolin) to its end, with `input`
// as all of its standard input.
inline ProgramRun run_tavrolin_with_input(const std::vector<std::string>& words,
                                          const std::filesystem::path& folder,
                                          std::string_view input,
                                          std::chrono::seconds limit = std::chrono::hours(1)) {
    auto child = start_tavrolin(words, folder, {}, ChildInput::pipe);
    EXPECT_TRUE(child) << child.error();
    if (!child) return {};
    const auto written = child->write_input(std::as_bytes(std::span(input)));
    EXPECT_TRUE(written) << written.error();
    child->close_input();
    return finish_tavrolin(*child, limit);
}

}  // namespace tav::test
