/*
 * Installs the models that run in the private Python environment, with shell scripts in place of
 * uv, git and hf, and checks which commands ran and in what order. A PythonInstallWorld gathers
 * each script's arguments in runs.log; tests steer the scripts through FAKE_FAIL_ON and
 * FAKE_SECONDS, then compare step_runs, the install log, the error and the list of wanted models.
 * Plans and their wording are also checked directly, without running them. The last test starts
 * two installs at once, in threads and in processes, to show that one waits for the other.
 */
#include "ai/model_installer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "ai/ai_paths.h"
#include "ai/install_steps.h"
#include "ai/install_wanted.h"
#include "tests/ai/install_error.h"
#include "tests/ai/python_env_world.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::install_error;
using test::PythonEnvWorld;
using test::ScopedEnv;

// A machine with a working private environment and fakes of uv, git, the model hub's hf (in the
// environment) and, when asked, nvidia-smi. Each notes "NAME args" in runs.log; uv, git and hf
// exit 1 when an argument equals $FAKE_FAIL_ON, and uv's installs take $FAKE_SECONDS.
class PythonInstallWorld : public PythonEnvWorld {
  public:
    PythonInstallWorld() {
        const std::string runs = runs_path().string();
        // The run is noted first, so a step that fails still counts as run. --version answers
        // before the wait and the failure test, so neither can disturb the search for uv. Doubled
        // braces come out of fmt as single ones.
        write_program(bin() / "uv", fmt::format(R"(echo "uv $*" >> '{0}'
[ "$1" = --version ] && {{ echo 'uv 0.5.11'; exit 0; }}
[ "$1" = pip ] && sleep "${{FAKE_SECONDS:-0}}"
for a; do [ "$a" = "$FAKE_FAIL_ON" ] && {{ echo "uv failed on $a"; exit 1; }}; done
exit 0
)",
                                                runs));
        // hf belongs to the environment and is written into its bin folder, whereas git goes into
        // the folder where the other command fakes are.
        for (const char* name : {"git", "hf"}) {
            write_program(
                name == std::string("hf") ? venv() / "bin/hf" : bin() / name,
                fmt::format("echo \"{0} $*\" >> '{1}'\n"
                            "for a; do [ \"$a\" = \"$FAKE_FAIL_ON\" ] && exit 1; done\nexit 0\n",
                            name, runs));
        }
        write_program(venv() / "bin/python", python_script("venv-python", "3 12"));
    }

    void with_nvidia_card() const {
        write_program(bin() / "nvidia-smi",
                      fmt::format("echo \"nvidia-smi $*\" >> '{}'\n"
                                  "echo 'GPU 0: NVIDIA GeForce RTX 4070 (UUID: GPU-1)'\n",
                                  runs_path().string()));
    }

    // The runs of the install steps: uv's installs, git and hf.
    std::vector<std::string> step_runs() const {
        // Drops the lookups around the steps, such as "uv --version", nvidia-smi and Python's own
        // runs, so expected lists name just the work of the plan.
        std::vector<std::string> found = runs();
        std::erase_if(found, [](const std::string& run) {
            return !run.starts_with("uv pip ") && !run.starts_with("git ") &&
                   !run.starts_with("hf ");
        });
        return found;
    }

    std::string uv_install(const std::string& words) const {
        // Matches the line that the fake uv notes. Its arguments are joined by spaces there, so
        // this comparison can't tell one argument holding a space from two.
        return "uv pip install --python " + venv_python().string() + " " + words;
    }
};

TEST(InstallAiModel, RefusalsAndBuiltInsWriteNothing) {
    const PythonInstallWorld world;
    const struct {
        const char* id;
        const char* error;
    } cases[] = {
        {"nonexistent",
         "Unknown model 'nonexistent'. Options: system, kokoro, omnivoice, kitten, chatterbox, "
         "composer, heartmula, yue2, acestep"},
        {"Kokoro",
         "Unknown model 'Kokoro'. Options: system, kokoro, omnivoice, kitten, chatterbox, "
         "composer, heartmula, yue2, acestep"},
        {"acestep", "ACE-Step 1.5 is set up by hand. See https://github.com/ace-step/ACE-Step-1.5"},
        {"composer", ""},
        {"system", ""},
    };
    for (const auto& [id, error] : cases) {
        EXPECT_EQ(install_error(id), error) << id;
    }
    // The refused ids and the two built-in models end before the first write: no log, no wanted
    // list and no program started.
    EXPECT_FALSE(fs::exists(ai_dir() / "install.log"));
    EXPECT_FALSE(fs::exists(ai_dir() / "wanted.txt"));
    EXPECT_FALSE(fs::exists(world.runs_path()));
}

TEST(InstallPlan, EachModelsStepsAndTheirWords) {
    const PythonInstallWorld world;
    using Pip = InstallStep::Pip;
    using Run = InstallStep::Run;
    const InstallStep base{Pip{{"numpy", "soundfile"}}};
    const InstallStep torch{InstallStep::Torch{}};
    EXPECT_EQ(install_plan("kokoro"),
              (std::vector<InstallStep>{base, torch, {Pip{{"kokoro>=0.9.4", "misaki[en]"}}}}));
    EXPECT_EQ(install_plan("kitten"),
              (std::vector<InstallStep>{
                  base,
                  torch,
                  {Pip{{"https://github.com/KittenML/KittenTTS/releases/download/0.8/"
                        "kittentts-0.8.0-py3-none-any.whl"}}}}));
    const fs::path yue2 = ai_dir() / "yue2";
    // The order matters: huggingface-hub brings the hf command, hf then fetches the wheel into the
    // yue2 folder, and pip installs it from that path.
    EXPECT_EQ(install_plan("yue2"),
              (std::vector<InstallStep>{
                  base,
                  torch,
                  {Pip{{"huggingface-hub==0.36.2"}}},
                  {Run{{hf_cli_path(), "download", "m-a-p/YuE2-3B",
                        "yue2_infer-0.1.5-py3-none-any.whl", "--local-dir", yue2.string()}}},
                  {Pip{{(yue2 / "yue2_infer-0.1.5-py3-none-any.whl").string()}}}}));
    // No plan at all, which is different from a plan with no steps; it covers built-in, hand-made
    // and unknown models alike.
    for (const char* id : {"system", "composer", "acestep", "nonexistent"}) {
        EXPECT_EQ(install_plan(id), std::nullopt) << id;
    }

    EXPECT_EQ(step_words({Pip{{"kokoro>=0.9.4", "misaki[en]"}}}), "kokoro>=0.9.4 misaki[en]");
    EXPECT_EQ(step_words(torch), "PyTorch");
    // A command is named by at most its first three words, so the address and folder stay out of
    // the error message; a shorter one is given whole.
    EXPECT_EQ(step_words({Run{{"git", "clone", "--depth", "1", "address", "folder"}}}),
              "git clone --depth");
    EXPECT_EQ(step_words({Run{{"git", "clone"}}}), "git clone");
}

TEST(PythonModelInstall, TorchComesFromTheCpuIndexUnlessNvidiaSmiAnswers) {
    for (const bool card : {false, true}) {
        SCOPED_TRACE(card ? "NVIDIA card" : "no card");
        // A new world for each turn, so the log, the noted runs and the wanted list start empty.
        const PythonInstallWorld world;
        if (card) world.with_nvidia_card();
        ASSERT_EQ(install_error("chatterbox"), "");
        // With a card the packages come from pip's usual index, without one from PyTorch's index
        // of CPU builds.
        const std::string torch = card ? "torch torchaudio"
                                       : "--index-url https://download.pytorch.org/whl/cpu "
                                         "torch torchaudio";
        EXPECT_EQ(
            world.step_runs(),
            (std::vector<std::string>{world.uv_install("numpy soundfile"), world.uv_install(torch),
                                      world.uv_install("chatterbox-tts")}));
        const std::vector<std::string> log = world.log_lines();
        EXPECT_EQ(std::ranges::count(log, "--- Installing Chatterbox ---"), 1);
        EXPECT_EQ(log.back(), "Chatterbox installed.");
        EXPECT_EQ(wanted_models(), std::vector<std::string>{"chatterbox"});
    }
}

TEST(PythonModelInstall, HeartmulaClonesItsLibraryOnlyWhenMissing) {
    const PythonInstallWorld world;
    const fs::path heartlib = ai_dir() / "heartlib";
    const fs::path ckpt = heartlib / "ckpt";
    const std::string hf = "hf download ";
    // What both runs share once the library's folder is there. The last two downloads go into
    // folders with shorter names than their repositories, so each expected path is spelled out.
    const std::vector<std::string> after_clone = {
        world.uv_install("--index-url https://download.pytorch.org/whl/cpu torch torchaudio"),
        world.uv_install("-e " + heartlib.string() + " huggingface-hub"),
        hf + "HeartMuLa/HeartMuLaGen --local-dir " + ckpt.string(),
        hf + "HeartMuLa/HeartMuLa-oss-3B-happy-new-year --local-dir " +
            (ckpt / "HeartMuLa-oss-3B").string(),
        hf + "HeartMuLa/HeartCodec-oss-20260123 --local-dir " + (ckpt / "HeartCodec-oss").string(),
    };
    ASSERT_EQ(install_error("heartmula"), "");
    std::vector<std::string> expected = {
        world.uv_install("numpy soundfile"),
        "git clone --depth 1 https://github.com/HeartMuLa/heartlib.git " + heartlib.string()};
    expected.insert(expected.end(), after_clone.begin(), after_clone.end());
    EXPECT_EQ(world.step_runs(), expected);

    fs::create_directories(heartlib);  // the fake git made no checkout
    // The runs are noted by appending, so the log is removed to let the second install be compared
    // alone.
    fs::remove(world.runs_path());
    ASSERT_EQ(install_error("heartmula"), "");
    // The same steps without the clone: a folder that is already there is taken as the library,
    // even an empty one.
    expected = {world.uv_install("numpy soundfile")};
    expected.insert(expected.end(), after_clone.begin(), after_clone.end());
    EXPECT_EQ(world.step_runs(), expected);
}

TEST(PythonModelInstall, AFailedStepIsNamedAndEndsTheInstall) {
    // steps_run includes the step that failed. For yue2 these are numpy with soundfile, PyTorch,
    // huggingface-hub and the hf download, which makes 4; the wheel's install isn't reached.
    const struct {
        const char* id;
        const char* fail_on;  // the argument whose step fails
        const char* error;
        std::size_t steps_run;
    } cases[] = {
        {"heartmula", "clone",
         "A setup step failed (git clone --depth). See the install log in Voice & music.", 2},
        {"omnivoice", "torch",
         "A setup step failed (PyTorch). See the install log in Voice & music.", 2},
        {"omnivoice", "omnivoice",
         "A setup step failed (omnivoice). See the install log in Voice & music.", 3},
        {"yue2", "m-a-p/YuE2-3B",
         "A setup step failed ("
         "HF"
         " download m-a-p/YuE2-3B). See the install log in Voice & music.",
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fail_on);
        const PythonInstallWorld world;
        // The fakes compare whole arguments, so "torch" fails on torch and not on torchaudio.
        const ScopedEnv fail("FAKE_FAIL_ON", c.fail_on);
        std::string error = c.error;
        // The path of hf depends on the world, which is built after the table of cases, so "HF"
        // holds its place in the text until now.
        if (const std::size_t at = error.find("HF"); at != std::string::npos) {
            error.replace(at, 2, hf_cli_path());
        }
        EXPECT_EQ(install_error(c.id), error);
        EXPECT_EQ(world.step_runs().size(), c.steps_run);
        EXPECT_EQ(wanted_models(), std::vector<std::string>{c.id}) << "listed all the same";
    }
}

TEST(PythonModelInstall, AStepWhoseProgramCannotStartIsNamed) {
    const PythonInstallWorld world;
    fs::remove(world.venv() / "bin/hf");
    // A program that can't be started gives the system's own error text after its path, not the
    // message about a failed setup step.
    EXPECT_EQ(install_error("yue2"), hf_cli_path() + ": No such file or directory");
}

TEST(WantedModels, KeepsEachIdOnceWithNoFinalLineFeed) {
    const PythonInstallWorld world;
    const fs::path wanted = ai_dir() / "wanted.txt";
    // There is no line feed after the last id, so adding one has to put the separator first. An id
    // already listed leaves the file's bytes as they were.
    test::write_file(wanted, "kokoro\nyue2");
    ASSERT_EQ(install_error("yue2"), "");
    EXPECT_EQ(test::read_file(wanted), "kokoro\nyue2");
    ASSERT_EQ(install_error("heartmula"), "");
    EXPECT_EQ(test::read_file(wanted), "kokoro\nyue2\nheartmula");

    // Carriage returns are no part of an id when read, and the next added model rewrites the whole
    // list with plain line feeds.
    test::write_file(wanted, "kokoro\r\nyue2\r\n");
    EXPECT_EQ(wanted_models(), (std::vector<std::string>{"kokoro", "yue2"}));
    add_wanted_model("chatterbox");
    EXPECT_EQ(test::read_file(wanted), "kokoro\nyue2\nchatterbox");
}

constexpr const char* together_ids[] = {"omnivoice", "chatterbox"};

// Runs the two installs at once on two threads.
void on_threads() {
    std::vector<std::thread> threads;
    // The id is captured by value, as the loop's variable has moved on or ended by the time a
    // thread reads it.
    for (const char* id : together_ids)
        threads.emplace_back([id] { EXPECT_EQ(install_error(id), "") << id; });
    for (std::thread& thread : threads)
        thread.join();
}

// Runs the two installs at once in two child processes.
void in_processes() {
    std::vector<pid_t> children;
    for (const char* id : together_ids) {
        const pid_t pid = fork();
        // The child leaves through _exit, so no destructor runs there and its copy of the world
        // can't delete the folder that the parent and the other child still use. The exit status
        // carries the result, since a failed expectation in a child wouldn't reach the parent's
        // test report.
        if (pid == 0) _exit(install_error(id).empty() ? 0 : 1);
        children.push_back(pid);
    }
    // Waiting starts after both children have been started; waiting inside the first loop would
    // run the installs one by one and test nothing.
    for (const pid_t pid : children) {
        int status = 0;
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

TEST(InstallLock, TwoInstallsAtOnceRunOneAfterTheOther) {
    const struct {
        const char* name;
        void (*together)();
    } cases[] = {{"threads", on_threads}, {"processes", in_processes}};
    for (const auto& [name, together] : cases) {
        SCOPED_TRACE(name);
        const PythonInstallWorld world;
        // Both plans have three pip steps, so each install takes at least 0.6 seconds, long enough
        // for the two to overlap if nothing held one back.
        const ScopedEnv slow("FAKE_SECONDS", "0.2");
        together();
        std::vector<std::string> wanted = wanted_models();
        // Either install may get the lock first, so the order in the list is left open.
        std::ranges::sort(wanted);
        EXPECT_EQ(wanted, (std::vector<std::string>{"chatterbox", "omnivoice"}));
        // Each install's lines are together in the log: the second began after the first ended.
        std::vector<std::string> marks = world.log_lines();
        // Keeps the first and last line of each install. Had they overlapped, the two opening
        // lines would come one after the other and the pairs below wouldn't match.
        std::erase_if(marks, [](const std::string& line) {
            return !line.starts_with("--- Installing") && !line.ends_with(" installed.");
        });
        ASSERT_EQ(marks.size(), 4u);
        for (const std::size_t start : {0u, 2u}) {
            // "--- Installing " is 15 characters and " ---" is 4, together 19. "--- Installing
            // Chatterbox ---" has 29, which leaves the 10 of "Chatterbox".
            const std::string title = marks[start].substr(15, marks[start].size() - 19);
            EXPECT_EQ(marks[start], "--- Installing " + title + " ---");
            EXPECT_EQ(marks[start + 1], title + " installed.");
        }
    }
}

}  // namespace
}  // namespace tav
