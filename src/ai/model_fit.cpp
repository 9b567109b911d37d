#include "ai/model_fit.h"

#include <array>
#include <cmath>
#include <expected>
#include <filesystem>
#include <system_error>

#include <fmt/core.h>

#include "ai/ai_helper_run.h"
#include "ai/ai_paths.h"
#include "ai/ai_time_limits.h"
#include "ai/speech_voices.h"
#include "platform/child_process.h"

namespace tav {
namespace fs = std::filesystem;
namespace {

// The report's figures are written as whole numbers, ties to even ("{:.0f}"; fmt's "{:.0}" is
// its general form and would print 0.5 as "0.5").

// What a model needs, rounded up so a need is never shown smaller than it is: "about 6 GB", or
// "under 1 GB" below one.
std::string needed_gb(float gb) {
    if (gb < 1) return "under 1 GB";
    return fmt::format("about {:.0f} GB", std::ceil(gb));
}

// What the computer has beside a need it falls short of, rounded down so it never reads as
// enough: "5 GB", or tenths below one ("0.4 GB").
std::string available_gb(float gb) {
    if (gb < 1) return fmt::format("{:.1f} GB", std::floor(gb * 10) / 10);
    return fmt::format("{:.0f} GB", std::floor(gb));
}

bool path_exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool speech_voice_installed(const SpeechVoice& voice) {
    const fs::path folder = voice_dir(voice.folder);
    return path_exists(speech_program_path()) && path_exists(folder / "model.int8.onnx") &&
           path_exists(folder / "voices.bin") && path_exists(folder / voice.lexicon);
}

// The script's "check" under the environment's Python, its output discarded.
bool script_check_passes(std::string_view id) {
    if (!path_exists(venv_python())) return false;
    ChildRequest request{
        .args = {venv_python().native(), write_ai_helper().native(), "check", std::string(id)},
        .output = ChildStdout::discarded,
        .errors = ChildErrors::merged,
    };
    std::expected<ChildProcess, std::string> child = ChildProcess::start(request);
    if (!child) return false;
    const std::chrono::milliseconds limit = ai_time_limits().model_check;
    const std::expected<ChildExit, std::string> exit =
        wait_or_stop(*child, {.at = ChildProcess::Clock::now() + limit}, "The model check", limit);
    return exit && exit->exit_code == 0;
}

}  // namespace

ModelFit model_fit(const DeviceReport& report, const AiModel& model) {
    if (model.id == "composer") return {FitLevel::runs_well, "Built into the app."};
    if (model.id == "system") {
        if (report.system_voice)
            return {FitLevel::runs_well, "Uses your computer's speech engine."};
        return {FitLevel::too_heavy, "No speech engine found (install espeak-ng on Linux)."};
    }
    if (report.free_disk_gb && model.disk_gb > *report.free_disk_gb) {
        return {FitLevel::too_heavy,
                fmt::format("Needs {} free disk space; {} free.", needed_gb(model.disk_gb),
                            available_gb(*report.free_disk_gb))};
    }
    if (model.installable && !report.python && !has_speech_program(model.id)) {
        return {FitLevel::too_heavy, "Needs Python 3 installed."};
    }
    if (model.vram_gb > 0 && report.gpu_gb >= model.vram_gb &&
        (!model.needs_nvidia || report.nvidia)) {
        return {FitLevel::runs_well,
                fmt::format("Your graphics card has enough memory ({:.0f} GB).", report.gpu_gb)};
    }
    if (model.vram_gb == 0) {
        if (report.ram_gb >= model.ram_gb) {
            return {FitLevel::runs_well, fmt::format("Runs on the processor; needs {} memory.",
                                                     needed_gb(model.ram_gb))};
        }
        return {FitLevel::too_heavy,
                fmt::format("Needs {} memory; this computer has {}.", needed_gb(model.ram_gb),
                            available_gb(report.ram_gb))};
    }
    if (model.cpu_ok && report.ram_gb >= model.ram_gb) {
        return {FitLevel::runs_slowly,
                fmt::format("No suitable graphics card, so it would run on the processor (much "
                            "slower). Best with {} graphics memory.",
                            needed_gb(model.vram_gb))};
    }
    return {FitLevel::too_heavy,
            fmt::format("Needs {} graphics card with {}.", model.needs_nvidia ? "an NVIDIA" : "a",
                        needed_gb(model.vram_gb))};
}

bool model_installed(std::string_view id) {
    if (id == "system" || id == "composer") return true;
    if (has_speech_program(id)) return speech_voice_installed(*speech_voice(id));
    return script_check_passes(id);
}

std::string default_voice_model() {
    for (const std::string_view id : {"kokoro", "kitten", "omnivoice", "chatterbox"})
        if (model_installed(id)) return std::string(id);
    return "system";
}

}  // namespace tav
