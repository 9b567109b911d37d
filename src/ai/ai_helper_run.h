#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// The KittenTTS 0.8.0 wheel from the project's own releases.
inline constexpr std::string_view KITTENTTS_WHEEL =
    "https://github.com/KittenML/KittenTTS/releases/download/0.8/kittentts-0.8.0-py3-none-any.whl";

// A finished run of the model-runner script.
struct ScriptOutput {
    int exit_code = -1;  // -1 when a signal ended it
    std::string output;  // standard output
    std::string errors;  // standard error, its last child_error_tail_limit bytes
};

// brenso_ai.py in the AI folder, made to hold exactly the stored script: a file with other bytes
// (or none) is replaced whole, so a run starting meanwhile never reads half a script; an identical
// one is left untouched. A failed write is ignored: the run that follows fails on its own.
std::filesystem::path write_ai_helper();

// Runs the environment's Python on the script once with the arguments (stdin /dev/null). A model
// run ("tts", "music") that outlives the model-run time limit has its process group killed. The
// error text when the interpreter can't start or the run was stopped.
std::expected<ScriptOutput, std::string> run_ai_script(const std::vector<std::string>& arguments);

// The same, but a run that failed for a missing Python module installs the module's package into
// the environment (steps in the install log) and runs once more; the last run's outcome.
std::expected<ScriptOutput, std::string> run_ai_helper(const std::vector<std::string>& arguments);

}  // namespace tav
