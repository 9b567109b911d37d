/*
 * Checks the install log, the command runner and the pip install step against fake shell programs
 * instead of real tools. Each test first builds a PythonEnvWorld, which points PATH, HOME and
 * XDG_DATA_HOME into a temporary root, so ai_dir() and program lookups resolve there. The code
 * under test writes to install.log and the fakes note their calls in runs.log. Tests compare whole
 * contents, so an extra, missing or reordered line fails.
 */
#include "ai/pip_env.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/ai_paths.h"
#include "ai/install_log.h"
#include "tests/ai/python_env_world.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::PythonEnvWorld;
using test::ScopedEnv;

TEST(InstallLog, IsAppendedToAndSaysWhyItCannotOpen) {
    const PythonEnvWorld world;
    // The world's constructor creates only bin, home and templates, so ai_dir() has to make this
    // folder itself.
    EXPECT_TRUE(fs::is_directory(ai_dir()));
    EXPECT_EQ(venv_python(), ai_dir() / "venv/bin/python");
    EXPECT_EQ(hf_cli_path(), (ai_dir() / "venv/bin/hf").native());
    EXPECT_EQ(venv_script_path("/base", "uv"), fs::path("/base/bin/uv"));

    test::write_file(ai_dir() / "install.log", "an earlier install\n");
    write_log_line(world.open_log(), "--- Installing Kokoro ---");
    EXPECT_EQ(test::read_file(ai_dir() / "install.log"),
              "an earlier install\n--- Installing Kokoro ---\n");

    fs::remove(ai_dir() / "install.log");
    // A folder in the log's place makes opening it for writing fail even for root, which a
    // read-only file wouldn't.
    fs::create_directory(ai_dir() / "install.log");
    EXPECT_EQ(open_install_log().error(), "Is a directory");
}

TEST(PipEnv, LogsTheCommandThenTheChildsOutputFromACleanedEnvironment) {
    const PythonEnvWorld world;
    const ScopedEnv index("PIP_INDEX_URL", "https://mirror.example/simple");
    const ScopedEnv extra_index("PIP_EXTRA_INDEX_URL", "https://extra.example/simple");
    const ScopedEnv uv_index("UV_INDEX_URL", "https://uv-mirror.example/simple");
    const ScopedEnv uv_extra_index("UV_EXTRA_INDEX_URL", "https://uv-extra.example/simple");
    const ScopedEnv config("PIP_CONFIG_FILE", "/home/someone/pip.conf");
    // `${NAME-unset}` prints "unset" only for a variable that is absent; one cleared to an empty
    // value would print nothing after the "=" and fail the comparison.
    PythonEnvWorld::write_program(
        world.bin() / "tool",
        "echo \"stdout: $*\"\necho 'stderr line' >&2\n"
        "for name in PIP_INDEX_URL PIP_EXTRA_INDEX_URL UV_INDEX_URL UV_EXTRA_INDEX_URL "
        "PIP_CONFIG_FILE UV_SKIP_WHEEL_FILENAME_CHECK; do\n"
        "  eval \"echo $name=\\${$name-unset}\"\ndone\n"
        "echo \"stdin: $(readlink /proc/self/fd/0)\"\nexit 1\n");
    const InstallLog log = world.open_log();
    // Lines written through the same handle on both sides of the child show that its output lands
    // between them and that neither overwrites the other.
    write_log_line(log, "before");
    const auto result = pip_env(log, {"tool", "two words", "--flag"});
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_FALSE(*result) << "exit code 1 is a failure, not an error";
    write_log_line(log, "after");
    const std::vector<std::string> expected = {
        "before",
        "$ tool two words --flag",
        "stdout: two words --flag",
        "stderr line",
        "PIP_INDEX_URL=unset",
        "PIP_EXTRA_INDEX_URL=unset",
        "UV_INDEX_URL=unset",
        "UV_EXTRA_INDEX_URL=unset",
        "PIP_CONFIG_FILE=/dev/null",
        "UV_SKIP_WHEEL_FILENAME_CHECK=1",
        "stdin: /dev/null",
        "after",
    };
    EXPECT_EQ(world.log_lines(), expected);

    PythonEnvWorld::write_program(world.bin() / "tool", "exit 0\n");
    EXPECT_EQ(pip_env(log, {"tool"}), true);
}

TEST(PipEnv, AProgramThatCannotStartIsNamedWithTheReason) {
    const PythonEnvWorld world;
    const InstallLog log = world.open_log();
    EXPECT_EQ(pip_env(log, {"tav-missing-tool", "install", "x"}),
              std::unexpected(std::string("tav-missing-tool: No such file or directory")));
    // The command is logged before the start is tried, so it leaves a trace even when nothing ran;
    // the reason goes to the caller alone.
    EXPECT_EQ(world.log_lines(), std::vector<std::string>{"$ tav-missing-tool install x"});
}

TEST(PipInstall, UsesUvWhenThereIsAHandleElseTheEnvironmentsPip) {
    const PythonEnvWorld world;
    PythonEnvWorld::write_program(world.bin() / "uv", world.uv_script(0));
    PythonEnvWorld::write_program(venv_python(), world.python_script("venv-python", "3 12"));
    const std::string python = venv_python().native();
    const std::vector<std::string> packages = {"torch", "torchaudio"};
    const std::vector<std::string> options = {"--index-url",
                                              "https://download.pytorch.org/whl/cpu"};
    // uv is told which environment to fill through --python. Without a handle the environment's
    // own python runs pip, so that option isn't needed. In both forms the options come before the
    // packages.
    const struct {
        UvHandle uv;
        std::string run;
    } cases[] = {
        {"uv", "uv pip install --python " + python +
                   " --index-url https://download.pytorch.org/whl/cpu torch torchaudio"},
        {std::nullopt,
         "venv-python -m pip install --isolated --upgrade --index-url "
         "https://download.pytorch.org/whl/cpu torch torchaudio"},
    };
    const InstallLog log = world.open_log();
    for (const auto& [uv, run] : cases) {
        SCOPED_TRACE(run);
        // The fakes append to runs.log, so the second case would otherwise also see the first
        // one's uv call.
        fs::remove(world.runs_path());
        EXPECT_EQ(pip_install(log, uv, packages, options), true);
        EXPECT_EQ(world.runs(), std::vector<std::string>{run});
    }
}

}  // namespace
}  // namespace tav
