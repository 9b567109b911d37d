#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ai/install_log.h"
#include "ai/pip_env.h"

namespace tav {

// The fixed plans by which Python models are installed into the private environment.

// Where PyTorch's wheels for computers without an NVIDIA card come from.
inline constexpr std::string_view PYTORCH_CPU_INDEX = "https://download.pytorch.org/whl/cpu";
// HeartMuLa's library, cloned into the AI folder's "heartlib" folder.
inline constexpr std::string_view HEARTLIB_GIT = "https://github.com/HeartMuLa/heartlib.git";

// One step of a plan.
struct InstallStep {
    // pip_install of the packages, with no options.
    struct Pip {
        std::vector<std::string> packages;
        bool operator==(const Pip&) const = default;
    };
    // pip_install of torch and torchaudio; from the CPU wheel index unless "nvidia-smi -L"
    // answers.
    struct Torch {
        bool operator==(const Torch&) const = default;
    };
    // A command line run through pip_env (the program first).
    struct Run {
        std::vector<std::string> command;
        bool operator==(const Run&) const = default;
    };

    std::variant<Pip, Torch, Run> action;

    bool operator==(const InstallStep&) const = default;
};

// The plan of a Python model: Pip of numpy and soundfile, then the model's own steps. None for
// an id without one (system and composer are built in; the speech-program voices go their own
// way). Looks at the file system only for whether heartmula's "heartlib" checkout exists.
std::optional<std::vector<InstallStep>> install_plan(std::string_view id);

// What a failure message names the step by: the packages joined by spaces, "PyTorch", or the
// first three words of the command line.
std::string step_words(const InstallStep& step);

// Runs the step into the log: true when it exited with code 0, false for another exit; the text
// of pip_env when its program can't start.
std::expected<bool, std::string> run_install_step(const InstallStep& step, const InstallLog& log,
                                                  const UvHandle& uv);

}  // namespace tav
