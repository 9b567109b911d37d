/*
 * Tests how a Python version is read, how a Python and a uv are found, and how the private
 * environment is kept or rebuilt. Scripts from PythonEnvWorld stand in for python and uv: they
 * note their calls in runs.log, and their venv and pip commands copy further scripts into place,
 * so a setup of several steps runs through without a network. Tests that search for programs build
 * a fresh world per case, since programs left by one case would be found by the next. The last
 * test alone makes a real environment with the system's Python.
 */
#include "ai/python_env.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/ai_paths.h"
#include "tests/ai/python_env_world.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::PythonEnvWorld;

// Expected when a Python is found but lies outside 3.10 to 3.12 and uv gave no environment either.
// With no Python at all the message is a different one.
constexpr const char* uv_and_python_missing =
    "These models need Python 3.10–3.12 and uv couldn't be set up. Install uv "
    "(https://docs.astral.sh/uv/getting-started/installation/) or Python 3.12, then try again.";

bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::ranges::count(lines, line) > 0;
}

bool any_starts_with(const std::vector<std::string>& lines, const std::string& start) {
    return std::ranges::any_of(lines,
                               [&](const std::string& line) { return line.starts_with(start); });
}

TEST(PythonVersion, TakesTheFirstTwoUnsignedNumbersOfTheAnswer) {
    const PythonEnvWorld world;
    // A word counts only if the whole of it is a number: in "+ -3 3.1 99999999999 3 9" the first
    // four words are passed over, "3.1" included, which leaves 3 and 9. The no-break space literal
    // is split in two because "\xA0" would otherwise take the digits of "13" into its escape.
    const struct {
        const char* answer;
        int exit_code;
        std::optional<PythonVersion> version;
    } cases[] = {
        {"3 11", 0, PythonVersion{3, 11}},
        {"+3 +12\n", 0, PythonVersion{3, 12}},
        {"Python 3 10", 0, PythonVersion{3, 10}},  // words that are no number are passed
        {"+ -3 3.1 99999999999 3 9", 0, PythonVersion{3, 9}},  // nor lone signs, minus, overflow
        {"3\xC2\xA0"
         "13",
         0, PythonVersion{3, 13}},  // Unicode white space splits
        {"3", 0, std::nullopt},
        {"", 0, std::nullopt},
        {"3 11", 1, std::nullopt},
    };
    const fs::path program = world.bin() / "py";
    for (const auto& [answer, exit_code, version] : cases) {
        SCOPED_TRACE(answer);
        // printf '%s' adds no newline, so an answer ends in one only where the case spells it out.
        // The answer sits in single quotes in the script and so can't contain one itself.
        PythonEnvWorld::write_program(
            program, fmt::format("printf '%s' '{}'\nexit {}\n", answer, exit_code));
        EXPECT_EQ(python_version(program.native()), version);
    }
    EXPECT_EQ(python_version((world.bin() / "missing").native()), std::nullopt);
}

TEST(FindPython, TakesTheFirstNameThatAnswersPython3) {
    const struct {
        const char* python3;  // what each answers to --version; null: not installed
        const char* python;
        std::optional<std::string> found;
    } cases[] = {
        {"Python 3.11.2", "Python 3.12.0", "python3"},
        {"Python 2.7.18", "Python 3.12.0", "python"},
        {nullptr, "Python 3.10.4", "python"},
        {"Python 2.7.18", nullptr, std::nullopt},
        {nullptr, nullptr, std::nullopt},
    };
    for (const auto& [python3, python, found] : cases) {
        SCOPED_TRACE(found.value_or("none"));
        const PythonEnvWorld world;
        for (const auto& [name, answer] : {std::pair{"python3", python3}, {"python", python}}) {
            // A null answer leaves the name absent from bin, the only folder on PATH here, so the
            // machine's own Python can't be found instead.
            if (answer)
                PythonEnvWorld::write_program(world.bin() / name,
                                              fmt::format("echo '{}'\n", answer));
        }
        EXPECT_EQ(find_python(), found);
    }
}

TEST(EnsureUv, TakesTheFirstPlaceWhereUvAnswers) {
    // The values index `paths` below, so both must keep the same order, which is also the order of
    // preference being tested.
    enum Place { on_path, home_local, home_cargo, bootstrap };
    const struct {
        std::vector<Place> installed;
        Place found;
    } cases[] = {
        {{on_path, home_local, home_cargo, bootstrap}, on_path},
        {{home_local, home_cargo, bootstrap}, home_local},
        {{home_cargo, bootstrap}, home_cargo},
        {{bootstrap}, bootstrap},
    };
    for (const auto& [installed, found] : cases) {
        SCOPED_TRACE(found);
        const PythonEnvWorld world;
        const fs::path paths[] = {world.bin() / "uv", world.home() / ".local/bin/uv",
                                  world.home() / ".cargo/bin/uv", world.bootstrap() / "bin/uv"};
        for (const Place place : installed)
            PythonEnvWorld::write_program(paths[place], world.uv_script(0));
        const InstallLog log = world.open_log();
        // A uv on PATH is returned as the bare name, one from any other place as its full path.
        const std::string expected = found == on_path ? "uv" : paths[found].native();
        EXPECT_EQ(ensure_uv(log), expected);
        EXPECT_EQ(world.log_lines(), std::vector<std::string>());
    }
}

// Without an absolute $HOME the two home candidates would be relative paths, run from the
// current folder.
TEST(EnsureUv, SkipsTheHomeCandidatesWithoutAnAbsoluteHome) {
    for (const std::optional<std::string>& home : {std::optional<std::string>{}, {""}, {"home"}}) {
        SCOPED_TRACE(home.value_or("unset"));
        const PythonEnvWorld world;
        // Declared after the world so that it overrides the HOME the world has set.
        const test::ScopedEnv home_env("HOME", home);
        // From the root, a relative candidate would be .local/bin/uv or, with HOME as "home",
        // home/.local/bin/uv. A uv waits at each such place, so a wrong lookup would run it and
        // show up in runs.log.
        for (const fs::path& base : {world.root(), world.root() / "home"}) {
            PythonEnvWorld::write_program(base / ".local/bin/uv", world.uv_script(0));
            PythonEnvWorld::write_program(base / ".cargo/bin/uv", world.uv_script(0));
        }
        const fs::path before = fs::current_path();
        fs::current_path(world.root());
        const InstallLog log = world.open_log();
        const UvHandle uv = ensure_uv(log);
        // The current folder belongs to the whole process, so later tests would inherit the
        // change.
        fs::current_path(before);
        EXPECT_EQ(uv, std::nullopt);
        EXPECT_EQ(world.runs(), std::vector<std::string>()) << "a relative uv was run";
    }
}

TEST(EnsureUv, InstallsUvIntoABootstrapEnvironmentOrGivesNothing) {
    for (const int pip_exit : {0, 1}) {
        SCOPED_TRACE(pip_exit);
        const PythonEnvWorld world;
        // Python 3.13 is too new for the models but good enough to bootstrap uv. The fake's `-m
        // venv` copies itself to bootstrap/bin/python, and that copy's `-m pip install` puts a
        // fake uv beside it, or fails with `pip_exit`.
        PythonEnvWorld::write_program(world.bin() / "python3",
                                      world.python_script("python3", "3 13", 0, pip_exit));
        const InstallLog log = world.open_log();
        const fs::path bootstrap_python = world.bootstrap() / "bin/python";
        const UvHandle uv = ensure_uv(log);
        const std::vector<std::string> expected_log = {
            "Getting uv to manage Python for the AI models…",
            "$ python3 -m venv " + world.bootstrap().string(),
            "$ " + bootstrap_python.string() + " -m pip install --isolated uv",
        };
        const std::vector<std::string> lines = world.log_lines();
        // Without three lines the iterator range below would run past the end, so the test stops
        // here.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(std::vector(lines.begin(), lines.begin() + 3), expected_log);
        if (pip_exit == 0) {
            EXPECT_EQ(uv, (world.bootstrap() / "bin/uv").native());
        } else {
            EXPECT_EQ(uv, std::nullopt);
            EXPECT_EQ(lines.back(), "pip failed");
        }
    }
}

TEST(ResetPythonEnv, LeavesASupportedEnvironmentAlone) {
    for (const bool uv_installed : {true, false}) {
        SCOPED_TRACE(uv_installed);
        const PythonEnvWorld world;
        if (uv_installed) PythonEnvWorld::write_program(world.bin() / "uv", world.uv_script(0));
        PythonEnvWorld::write_program(world.venv() / "bin/python",
                                      world.python_script("venv-python", "3 11"));
        // Survives only if the folder isn't deleted and made anew, even with the same Python
        // version.
        test::write_file(world.venv() / "marker", "kept");
        const InstallLog log = world.open_log();
        const auto result = reset_python_env(log);
        ASSERT_TRUE(result.has_value()) << result.error();
        // A missing uv is no error when the environment is usable: the empty handle makes later
        // installs use the environment's pip.
        EXPECT_EQ(*result, uv_installed ? UvHandle("uv") : std::nullopt);
        EXPECT_TRUE(fs::exists(world.venv() / "marker"));
        // Only the start is matched because looking for uv may add calls such as "uv --version",
        // which are allowed.
        EXPECT_FALSE(any_starts_with(world.runs(), "uv venv"));
        EXPECT_EQ(world.log_lines(), std::vector<std::string>());
    }
}

TEST(ResetPythonEnv, RebuildsAnUnsupportedOrBrokenEnvironmentWithUvsPython) {
    const struct {
        const char* version;  // what the old environment's Python answers; null: it has none
        const char* logged;
    } cases[] = {
        {"3 9",
         "The AI environment uses Python 3.9, which these models don't support. "
         "Rebuilding it with Python 3.12."},
        {"3 13",
         "The AI environment uses Python 3.13, which these models don't support. "
         "Rebuilding it with Python 3.12."},
        {nullptr, nullptr},  // deleted without a word
    };
    for (const auto& [version, logged] : cases) {
        SCOPED_TRACE(version ? version : "no interpreter");
        const PythonEnvWorld world;
        PythonEnvWorld::write_program(world.bin() / "uv", world.uv_script(0));
        // With a null version the folder has packages but no bin/python, which stands for a broken
        // environment.
        fs::create_directories(world.venv() / "lib");
        test::write_file(world.venv() / "lib/old-package", "old");
        if (version) {
            PythonEnvWorld::write_program(world.venv() / "bin/python",
                                          world.python_script("old-python", version));
        }
        const InstallLog log = world.open_log();
        const auto result = reset_python_env(log);
        ASSERT_TRUE(result.has_value()) << result.error();
        EXPECT_EQ(*result, UvHandle("uv"));
        EXPECT_FALSE(fs::exists(world.venv() / "lib/old-package"));
        // The old interpreter answered 3.9 or 3.13 or was absent, so 3.12 proves that the new one
        // is in place.
        EXPECT_EQ(python_version(venv_python().native()), (PythonVersion{3, 12}));
        std::vector<std::string> expected_log;
        if (logged) expected_log.push_back(logged);
        // The fake uv takes the folder from its fifth argument, so this order of arguments matters
        // to the script as well as to the log.
        expected_log.push_back("$ uv venv --python 3.12 --seed " + world.venv().string());
        expected_log.push_back("uv venv output");
        expected_log.push_back("uv venv complaint");
        EXPECT_EQ(world.log_lines(), expected_log);
    }
}

// The system's 3.13 can't serve as the environment's Python, but it can install uv, which then
// supplies 3.12.
TEST(ResetPythonEnv, WithOnlyPython313InstallsUvFirst) {
    const PythonEnvWorld world;
    PythonEnvWorld::write_program(world.bin() / "python3", world.python_script("python3", "3 13"));
    const InstallLog log = world.open_log();
    const auto result = reset_python_env(log);
    ASSERT_TRUE(result.has_value()) << result.error();
    const std::string uv = (world.bootstrap() / "bin/uv").native();
    EXPECT_EQ(*result, UvHandle(uv));
    EXPECT_TRUE(
        has(world.log_lines(), "$ " + uv + " venv --python 3.12 --seed " + world.venv().string()));
    EXPECT_EQ(python_version(venv_python().native()), (PythonVersion{3, 12}));
}

// No case has an environment beforehand, so each goes straight to making one: uv first, then the
// system's Python. An unsupported version stops before venv is tried; 3.11 is supported, so its
// failure is blamed on venv.
TEST(ResetPythonEnv, SaysWhyNoEnvironmentCouldBeMade) {
    const struct {
        const char* name;
        std::optional<int> uv_venv_exit;  // none: no uv
        const char* python3_version;      // null: no Python
        int python3_venv_exit;
        int python3_pip_exit;
        std::string error;
    } cases[] = {
        {"nothing installed", {}, nullptr, 0, 0, "Python 3 isn't installed."},
        {"uv fails, no Python", 1, nullptr, 0, 0, "Python 3 isn't installed."},
        {"uv fails, Python 3.13", 1, "3 13", 0, 0, uv_and_python_missing},
        {"uv can't be installed, Python 3.9", {}, "3 9", 0, 1, uv_and_python_missing},
        {"uv fails, venv fails", 1, "3 11", 1, 0,
         "Couldn't create the Python environment (python3-venv may be missing)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PythonEnvWorld world;
        if (c.uv_venv_exit) {
            PythonEnvWorld::write_program(world.bin() / "uv", world.uv_script(*c.uv_venv_exit));
        }
        if (c.python3_version) {
            PythonEnvWorld::write_program(
                world.bin() / "python3",
                world.python_script("python3", c.python3_version, c.python3_venv_exit,
                                    c.python3_pip_exit));
        }
        const InstallLog log = world.open_log();
        const auto result = reset_python_env(log);
        EXPECT_EQ(result, std::unexpected(c.error));
    }
}

// Debian's python3 makes a real environment, offline, once uv's own attempt has failed.
TEST(ResetPythonEnv, MakesARealEnvironmentWithTheSystemPythonWhenUvFails) {
    // The system's folders come after bin on PATH, so the failing fake uv still hides a real one.
    const PythonEnvWorld world(true);
    PythonEnvWorld::write_program(world.bin() / "uv", world.uv_script(1));
    ASSERT_TRUE(fs::exists("/usr/bin/python3"));
    const InstallLog log = world.open_log();
    const auto result = reset_python_env(log);
    ASSERT_TRUE(result.has_value()) << result.error();
    // A uv that couldn't make the environment isn't handed on, though it is still on PATH.
    EXPECT_EQ(*result, std::nullopt) << "installs then use pip";
    const std::optional<PythonVersion> version = python_version(venv_python().native());
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->major, 3u);
    // The version is that of the machine's python3, so this test passes only where that is 3.10 to
    // 3.12.
    EXPECT_TRUE(version->minor >= 10 && version->minor <= 12) << version->minor;
    const std::vector<std::string> expected = {
        "$ uv venv --python 3.12 --seed " + world.venv().string(),
        "uv venv output",
        "uv venv complaint",
        "$ python3 -m venv " + world.venv().string(),
    };
    std::vector<std::string> lines = world.log_lines();
    ASSERT_GE(lines.size(), expected.size());
    // Only the first four lines are fixed, as the real venv may print more after its command. The
    // 4 must match the size of `expected`.
    EXPECT_EQ(std::vector(lines.begin(), lines.begin() + 4), expected);
}

}  // namespace
}  // namespace tav
