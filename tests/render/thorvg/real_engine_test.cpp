// The program's own engine library (engine/thorvg), found the ways the program finds it: named by
// BRENSO_THORVG, and lying beside the program.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/build_tree.h"
#include "tests/render/thorvg/thorvg_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

using Lines = std::vector<std::string>;

// The macro must expand to a string literal, because it is joined to the file name at compile
// time.
const std::string half_red = TAV_ENGINE_FIXTURES "/half_red.svg";
const std::string sliding_bar = TAV_ENGINE_FIXTURES "/sliding_bar.json";

class RealEngine : public ::testing::Test, public test::EngineWorld {
  protected:
    // Runs a copy of the probe program that lives in `folder`.
    static Lines run_probe_in(const fs::path& folder, std::vector<std::string> steps) {
        // The copy makes `folder` the program's own folder, so a library placed there lies beside
        // it. Overwriting lets a test run the probe twice in one folder.
        const fs::path program = folder / "thorvg_probe";
        fs::copy_file(TAV_THORVG_PROBE, program, fs::copy_options::overwrite_existing);
        steps.insert(steps.begin(), program.string());
        const auto result = run_process({.args = std::move(steps)});
        // A failure is recorded without leaving the function, which must still return its lines;
        // if the process could not be run, the list is empty.
        EXPECT_TRUE(result && result->exit_code == 0) << (result ? result->output : result.error());
        Lines lines;
        std::istringstream output(result ? result->output : "");
        for (std::string line; std::getline(output, line);)
            lines.push_back(line);
        return lines;
    }

    // Seven arguments but four output lines, because the probe and render steps each take a file:
    // version, SVG, Lottie, render.
    const Lines steps{"version", "probe", half_red, "probe", sliding_bar, "render", sliding_bar};
};

TEST_F(RealEngine, LoadsFromTheChosenPathAndDrawsSvgAndLottie) {
    // Must stay in scope until the probe has run, as the child process gets the path through its
    // environment.
    const test::ScopedEnv chosen("BRENSO_THORVG", std::string(TAV_REAL_THORVG));
    const Lines lines = run_probe(steps);
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "1.0.0");
    EXPECT_EQ(lines[1], "10 10 0 0");
    EXPECT_EQ(lines[3], "rendered");
    // Only the 90 frames and the duration of 3 are checked, not the size; the still SVG above
    // reports 0 for both.
    EXPECT_TRUE(lines[2].ends_with(" 90 3")) << lines[2];
}

TEST_F(RealEngine, IsFoundBesideTheProgram) {
    const fs::path program_folder = root.path() / "program";
    fs::create_directories(program_folder);
    // Run before the library is copied in: "none" shows that no other engine is found, so the
    // later success must come from the copy.
    EXPECT_EQ(run_probe_in(program_folder, {"version"}), Lines{"none"});
    fs::copy_file(TAV_REAL_THORVG, program_folder / "libthorvg-1.so");
    const Lines lines = run_probe_in(program_folder, steps);
    ASSERT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0], "1.0.0");
    EXPECT_EQ(lines[3], "rendered");
}

}  // namespace
}  // namespace tav
