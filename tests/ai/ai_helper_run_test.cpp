#include "ai/ai_helper_run.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "ai/ai_paths.h"
#include "ai/ai_script.h"
#include "ai/ai_time_limits.h"
#include "tests/ai/python_env_world.h"
#include "tests/platform/process_groups.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::PythonEnvWorld;

const fs::path model_stand_ins = fs::path(TAV_SOURCE_DIR) / "tests/ai/stand_ins";

std::vector<std::string> starting_with(const std::vector<std::string>& lines,
                                       const std::string& start) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.starts_with(start)) found.push_back(line);
    }
    return found;
}

// A venv Python that notes each run with its stdin, then writes stderr-N (N the run's number)
// to its stderr and exits 1 when that file exists, else prints "ran N" and exits 0.
void write_fake_venv_python(const PythonEnvWorld& world) {
    PythonEnvWorld::write_program(
        world.venv() / "bin/python",
        fmt::format("echo \"python $* <$(readlink /proc/self/fd/0)\" >> '{0}/runs.log'\n"
                    "n=$(($(cat '{0}/count' 2>/dev/null || echo 0) + 1)); echo $n > '{0}/count'\n"
                    "if [ -f '{0}/stderr-'$n ]; then cat '{0}/stderr-'$n >&2; exit 1; fi\n"
                    "echo ran $n\n",
                    world.root().string()));
}

// A uv on PATH whose "pip install" exits with `code`.
void write_fake_uv(const PythonEnvWorld& world, int code) {
    PythonEnvWorld::write_program(
        world.bin() / "uv",
        fmt::format("echo \"uv $*\" >> '{}'\n"
                    "[ \"$1\" = --version ] && {{ echo 'uv 0.5.11'; exit 0; }}\n"
                    "exit {}\n",
                    world.runs_path().string(), code));
}

std::string missing_module_error(const std::string& module) {
    return "Traceback (most recent call last):\n  File \"brenso_ai.py\", line 1\n"
           "ModuleNotFoundError: No module named '" +
           module + "'\n";
}

TEST(WriteAiHelper, WritesTheStoredScriptOnlyWhenTheFileDiffers) {
    const PythonEnvWorld world;
    const fs::path path = write_ai_helper();
    EXPECT_EQ(path, ai_dir() / "brenso_ai.py");
    EXPECT_EQ(test::read_file(path), ai_script_text());

    // Identical: the same file, not written again.
    test::set_written_at(path, 1'000'000);
    const test::NodeIdentity before = test::node_identity(path);
    EXPECT_EQ(write_ai_helper(), path);
    EXPECT_EQ(test::node_identity(path), before);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mtim.tv_sec, 1'000'000);

    // One byte off, same length; a shorter file; an empty one: each replaced whole by a rename.
    std::string one_byte_off(ai_script_text());
    one_byte_off[one_byte_off.size() / 2] ^= 1;
    const std::string texts[] = {one_byte_off, std::string(ai_script_text().substr(0, 100)), ""};
    for (const std::string& text : texts) {
        test::write_file(path, text);
        const test::NodeIdentity old = test::node_identity(path);
        EXPECT_EQ(write_ai_helper(), path);
        EXPECT_EQ(test::read_file(path), ai_script_text());
        EXPECT_NE(test::node_identity(path).inode, old.inode);
    }
}

TEST(RunAiHelper, AMissingModuleIsInstalledOnceAndTheScriptRunsOnceMore) {
    const struct Case {
        const char* name;
        std::optional<std::string> first_error;
        std::optional<std::string> second_error;
        const char* module;  // named in the install log
        int install_exit;
        std::vector<std::string> installs;  // packages, in order
        int runs;
        int exit_code;
        std::string last_error_line;
    } cases[] = {
        {"repaired", missing_module_error("sklearn"), {}, "sklearn", 0, {"scikit-learn"}, 2, 0, ""},
        {"submodule",
         missing_module_error("chatterbox.tts"),
         {},
         "chatterbox",
         0,
         {"chatterbox"},
         2,
         0,
         ""},
        {"underscores",
         missing_module_error("my_pkg"),
         missing_module_error("my_pkg"),
         "my_pkg",
         0,
         {"my-pkg"},
         2,
         1,
         "ModuleNotFoundError: No module named 'my_pkg'"},
        {"second module not repaired",
         missing_module_error("PIL"),
         missing_module_error("yaml"),
         "PIL",
         0,
         {"pillow"},
         2,
         1,
         "ModuleNotFoundError: No module named 'yaml'"},
        {"install failed",
         missing_module_error("cv2"),
         {},
         "cv2",
         1,
         {"opencv-python"},
         1,
         1,
         "ModuleNotFoundError: No module named 'cv2'"},
        {"other failure", "RuntimeError: boom\n", {}, "", 0, {}, 1, 1, "RuntimeError: boom"},
        {"option as module",
         missing_module_error("--index-url=http://evil/"),
         {},
         "",
         0,
         {},
         1,
         1,
         "ModuleNotFoundError: No module named '--index-url=http://evil/'"},
        {"not an identifier",
         missing_module_error("a b"),
         {},
         "",
         0,
         {},
         1,
         1,
         "ModuleNotFoundError: No module named 'a b'"},
        {"empty name",
         missing_module_error(""),
         {},
         "",
         0,
         {},
         1,
         1,
         "ModuleNotFoundError: No module named ''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PythonEnvWorld world;
        write_fake_venv_python(world);
        write_fake_uv(world, c.install_exit);
        if (c.first_error) test::write_file(world.root() / "stderr-1", *c.first_error);
        if (c.second_error) test::write_file(world.root() / "stderr-2", *c.second_error);

        const auto result = run_ai_helper({"check", "kokoro"});
        ASSERT_TRUE(result.has_value()) << result.error();
        EXPECT_EQ(result->exit_code, c.exit_code);
        if (c.exit_code == 0) {
            EXPECT_EQ(result->output, fmt::format("ran {}\n", c.runs));
        }
        EXPECT_TRUE(result->errors.ends_with(c.last_error_line + (c.exit_code ? "\n" : "")));

        const std::string run_line =
            fmt::format("python {} check kokoro </dev/null", (ai_dir() / "brenso_ai.py").string());
        EXPECT_EQ(starting_with(world.runs(), "python "),
                  std::vector<std::string>(c.runs, run_line));
        std::vector<std::string> installs;
        for (const std::string& package : c.installs) {
            installs.push_back(
                fmt::format("uv pip install --python {} {}", venv_python().string(), package));
        }
        EXPECT_EQ(starting_with(world.runs(), "uv pip"), installs);
        if (c.installs.empty()) {
            EXPECT_FALSE(fs::exists(ai_dir() / "install.log"));
        } else {
            EXPECT_EQ(starting_with(world.log_lines(), "Python module"),
                      std::vector<std::string>{
                          fmt::format("Python module '{}' was missing; installing it.", c.module)});
        }
    }
}

TEST(RunAiHelper, KittenttsIsInstalledFromItsReleaseWheel) {
    const PythonEnvWorld world;
    write_fake_venv_python(world);
    write_fake_uv(world, 0);
    test::write_file(world.root() / "stderr-1", missing_module_error("kittentts"));
    ASSERT_TRUE(run_ai_helper({"check", "kitten"}).has_value());
    EXPECT_EQ(starting_with(world.runs(), "uv pip"),
              std::vector<std::string>{
                  fmt::format("uv pip install --python {} "
                              "https://github.com/KittenML/KittenTTS/releases/download/0.8/"
                              "kittentts-0.8.0-py3-none-any.whl",
                              venv_python().string())});
}

TEST(RunAiHelper, WithoutAnEnvironmentGivesTheSystemsErrorText) {
    const PythonEnvWorld world;
    const auto result = run_ai_helper({"check", "kokoro"});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(),
              fmt::format("Couldn't start {}: it was not found.", venv_python().string()));
    // The script is in place all the same, for the run after the environment is made.
    EXPECT_EQ(test::read_file(ai_dir() / "brenso_ai.py"), ai_script_text());
}

// Debian's python3 as the environment's interpreter, on the stand-in model packages.
class RealPythonRun : public ::testing::Test {
  protected:
    RealPythonRun() {
        fs::create_directories(world_.venv() / "bin");
        fs::create_symlink("/usr/bin/python3", world_.venv() / "bin/python");
    }

    PythonEnvWorld world_{true};
    test::ScopedEnv python_path_{"PYTHONPATH", model_stand_ins.string()};
    test::ScopedEnv no_bytecode_{"PYTHONDONTWRITEBYTECODE", "1"};
    test::ScopedEnv calls_{"STAND_IN_LOG", (world_.root() / "calls.log").string()};
};

TEST_F(RealPythonRun, KokoroSpeaksAClip) {
    const fs::path text = world_.root() / "words.txt";
    const fs::path clip = world_.root() / "clip.wav";
    test::write_file(text, "  Hello there, world.\n");
    const auto result = run_ai_helper(
        {"tts", "kokoro", "--voice", "", "--text-file", text.string(), "--out", clip.string()});
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(result->exit_code, 0) << result->errors;
    EXPECT_TRUE(test::read_file(clip).starts_with("RIFF"));
    EXPECT_GT(fs::file_size(clip), 44u);
    const std::string calls = test::read_file(world_.root() / "calls.log");
    EXPECT_NE(calls.find("KPipeline lang_code=a"), std::string::npos) << calls;
    EXPECT_NE(calls.find("voice=af_heart"), std::string::npos) << calls;
}

TEST_F(RealPythonRun, PythonsOwnMissingModuleMessageIsRepairedOnce) {
    write_fake_uv(world_, 0);
    const test::ScopedEnv no_stand_ins("PYTHONPATH", (world_.root() / "empty").string());
    const auto result = run_ai_helper({"check", "heartmula"});
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(result->exit_code, 1);
    EXPECT_NE(result->errors.find("No module named 'heartlib'"), std::string::npos);
    EXPECT_EQ(starting_with(world_.runs(), "uv pip"),
              std::vector<std::string>{
                  fmt::format("uv pip install --python {} heartlib", venv_python().string())});
}

TEST(RunAiHelper, AModelRunPastItsLimitIsStoppedWithItsGroup) {
    test::within(60s, [] {
        const PythonEnvWorld world;
        const fs::path pid_file = world.root() / "pid";
        PythonEnvWorld::write_program(
            world.venv() / "bin/python",
            fmt::format("echo $$ > '{}'; sleep 30 & sleep 30; echo late\n", pid_file.string()));
        set_ai_time_limits({.model_run = 300ms});
        const auto started = std::chrono::steady_clock::now();
        const auto result = run_ai_helper({"tts", "kokoro", "--out", "clip.wav"});
        set_ai_time_limits({});
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(),
                  "The voice model didn't finish within 1 minutes and was stopped.");
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
        test::expect_group_ended(std::stoi(test::read_file(pid_file)));
        EXPECT_TRUE(test::no_children_left());
    });
}

}  // namespace
}  // namespace tav
