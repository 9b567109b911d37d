#include "ai/install_steps.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "ai/ai_helper_run.h"
#include "ai/ai_paths.h"
#include "ai/run_captured.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view yue2_wheel = "yue2_infer-0.1.5-py3-none-any.whl";

InstallStep pip(std::vector<std::string> packages) {
    return {InstallStep::Pip{std::move(packages)}};
}

InstallStep torch() {
    return {InstallStep::Torch{}};
}

InstallStep run(std::vector<std::string> command) {
    return {InstallStep::Run{std::move(command)}};
}

std::vector<InstallStep> heartmula_steps() {
    const fs::path heartlib = ai_dir() / "heartlib";
    const fs::path ckpt = heartlib / "ckpt";
    std::vector<InstallStep> steps;
    std::error_code ignored;
    if (!fs::exists(heartlib, ignored)) {
        steps.push_back(
            run({"git", "clone", "--depth", "1", std::string(HEARTLIB_GIT), heartlib.native()}));
    }
    steps.push_back(torch());
    steps.push_back(pip({"-e", heartlib.native(), "huggingface-hub"}));
    steps.push_back(
        run({hf_cli_path(), "download", "HeartMuLa/HeartMuLaGen", "--local-dir", ckpt.native()}));
    steps.push_back(run({hf_cli_path(), "download", "HeartMuLa/HeartMuLa-oss-3B-happy-new-year",
                         "--local-dir", (ckpt / "HeartMuLa-oss-3B").native()}));
    steps.push_back(run({hf_cli_path(), "download", "HeartMuLa/HeartCodec-oss-20260123",
                         "--local-dir", (ckpt / "HeartCodec-oss").native()}));
    return steps;
}

std::optional<std::vector<InstallStep>> model_steps(std::string_view id) {
    if (id == "kokoro") return {{torch(), pip({"kokoro>=0.9.4", "misaki[en]"})}};
    if (id == "kitten") return {{torch(), pip({std::string(KITTENTTS_WHEEL)})}};
    if (id == "omnivoice") return {{torch(), pip({"omnivoice"})}};
    if (id == "chatterbox") return {{torch(), pip({"chatterbox-tts"})}};
    if (id == "yue2") {
        const fs::path folder = ai_dir() / "yue2";
        return {{torch(), pip({"huggingface-hub==0.36.2"}),
                 run({hf_cli_path(), "download", "m-a-p/YuE2-3B", std::string(yue2_wheel),
                      "--local-dir", folder.native()}),
                 pip({(folder / yue2_wheel).native()})}};
    }
    if (id == "heartmula") return heartmula_steps();
    return std::nullopt;
}

std::string first_words(const std::vector<std::string>& command) {
    const auto count = static_cast<std::ptrdiff_t>(std::min<std::size_t>(command.size(), 3));
    return fmt::format("{}", fmt::join(command.begin(), command.begin() + count, " "));
}

}  // namespace

std::optional<std::vector<InstallStep>> install_plan(std::string_view id) {
    std::optional<std::vector<InstallStep>> steps = model_steps(id);
    if (!steps) return std::nullopt;
    steps->insert(steps->begin(), pip({"numpy", "soundfile"}));
    return steps;
}

std::string step_words(const InstallStep& step) {
    if (const auto* packages = std::get_if<InstallStep::Pip>(&step.action)) {
        return fmt::format("{}", fmt::join(packages->packages, " "));
    }
    if (const auto* command = std::get_if<InstallStep::Run>(&step.action)) {
        return first_words(command->command);
    }
    return "PyTorch";
}

std::expected<bool, std::string> run_install_step(const InstallStep& step, const InstallLog& log,
                                                  const UvHandle& uv) {
    if (const auto* packages = std::get_if<InstallStep::Pip>(&step.action)) {
        return pip_install(log, uv, packages->packages, {});
    }
    if (const auto* command = std::get_if<InstallStep::Run>(&step.action)) {
        return pip_env(log, command->command);
    }
    std::vector<std::string> options;
    if (!run_captured("nvidia-smi", {"-L"})) {
        options = {"--index-url", std::string(PYTORCH_CPU_INDEX)};
    }
    return pip_install(log, uv, {"torch", "torchaudio"}, options);
}

}  // namespace tav
