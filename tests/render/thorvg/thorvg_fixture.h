#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/platform/build_tree.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav::test {

// The stand-in engines (fake/fake_thorvg.cpp), by the version they report and the fault they have.
inline const std::string fake_good = TAV_FAKE_THORVG_GOOD;  // 1.12.3
inline const std::string fake_one = TAV_FAKE_THORVG_ONE;    // 1.0.0
inline const std::string fake_zero = TAV_FAKE_THORVG_ZERO;  // 0.15.16
inline const std::string fake_no_paint_rel = TAV_FAKE_THORVG_NO_PAINT_REL;
inline const std::string fake_init_fails = TAV_FAKE_THORVG_INIT_FAILS;

// A picture file the stand-in engines load.
inline std::string fake_picture(float width, float height, float frames, float duration) {
    std::ostringstream text;
    text << "fake-vector " << width << ' ' << height << ' ' << frames << ' ' << duration << '\n';
    return text.str();
}

// Whether two files hold the same bytes; libraries are compared without printing them.
inline bool same_bytes(const std::filesystem::path& one, const std::filesystem::path& other) {
    return read_file(one) == read_file(other);
}

// A world of the test's own: the data folder and home in a temporary folder, no BRENSO_THORVG.
// The engine folder (`engines`) is where the engine search and the download look.
class EngineWorld {
  public:
    // Copies a stand-in engine into the engine folder under `name`.
    void place(const std::string& engine, const std::string& name) const {
        std::filesystem::create_directories(engines);
        std::filesystem::copy_file(engine, engines / name,
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // Runs the probe program (probe/thorvg_probe.cpp) with the steps, in this process's environment
    // with `env` set over it, and gives the lines it printed (with anything it wrote to stderr).
    static std::vector<std::string> run_probe(
        std::vector<std::string> steps, std::vector<std::pair<std::string, std::string>> env = {}) {
        steps.insert(steps.begin(), TAV_THORVG_PROBE);
        const auto result = run_process({.args = std::move(steps), .extra_env = std::move(env)});
        EXPECT_TRUE(result && result->exit_code == 0) << (result ? result->output : result.error());
        std::vector<std::string> lines;
        std::istringstream output(result ? result->output : "");
        for (std::string line; std::getline(output, line);)
            lines.push_back(line);
        return lines;
    }

    TempDir root;
    ScopedEnv data_home{"XDG_DATA_HOME", (root.path() / "data").string()};
    ScopedEnv home{"HOME", (root.path() / "home").string()};
    ScopedEnv no_chosen_engine{"BRENSO_THORVG", std::nullopt};
    std::filesystem::path engines = root.path() / "data" / "Tavrolin" / "thorvg";
};

}  // namespace tav::test
