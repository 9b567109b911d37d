#pragma once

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

// Runs the built program with the words in `folder`, which also holds its home, data, cache and
// config folders, so nothing of the user's is read or written.
inline ProgramRun run_tavrolin(const std::vector<std::string>& words,
                               const std::filesystem::path& folder) {
    std::vector<std::string> args = {TAV_PROGRAM};
    args.insert(args.end(), words.begin(), words.end());
    auto child =
        ChildProcess::start({.args = std::move(args),
                             .errors = ChildErrors::tail,
                             .working_dir = folder,
                             .extra_env = {{"HOME", (folder / "home").string()},
                                           {"XDG_DATA_HOME", (folder / "data").string()},
                                           {"XDG_CACHE_HOME", (folder / "cache").string()},
                                           {"XDG_CONFIG_HOME", (folder / "config").string()}}});
    EXPECT_TRUE(child) << child.error();
    if (!child) return {};
    const auto exit = child->wait();
    EXPECT_TRUE(exit) << exit.error();
    ChildOutput output = child->take_output();
    return {exit ? exit->exit_code : -1, std::move(output.output), std::move(output.error_tail)};
}

}  // namespace tav::test
