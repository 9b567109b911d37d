#include "ai/ai_helper_run.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "ai/ai_paths.h"
#include "ai/ai_script.h"
#include "ai/ai_time_limits.h"
#include "ai/install_log.h"
#include "ai/pip_env.h"
#include "ai/python_env.h"
#include "base/try.h"
#include "platform/atomic_file.h"
#include "platform/child_process.h"
#include "platform/file_io.h"
#include "platform/unicode.h"

namespace tav {
namespace fs = std::filesystem;
namespace {

bool is_model_run(const std::vector<std::string>& arguments) {
    return !arguments.empty() && (arguments[0] == "tts" || arguments[0] == "music");
}

bool is_identifier(std::string_view name) {
    const auto letter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (name.empty() || !letter(name[0])) return false;
    for (const char c : name) {
        if (!letter(c) && !digit(c)) return false;
    }
    return true;
}

// The top-level module that Python reported missing. Only an identifier is taken: anything else
// would reach the installer as a package name or an option of its own.
std::optional<std::string> missing_module(const std::string& errors) {
    constexpr std::string_view marker = "No module named '";
    const std::string text = to_valid_utf8(errors);
    const std::size_t at = text.find(marker);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t start = at + marker.size();
    const std::size_t end = text.find_first_of(".'", start);
    if (end == std::string::npos) return std::nullopt;
    std::string name = text.substr(start, end - start);
    if (!is_identifier(name)) return std::nullopt;
    return name;
}

// The package that provides a missing module: a few differ from the module's own name.
std::string package_for_module(const std::string& module) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> known = {{
        {"cv2", "opencv-python"},
        {"PIL", "pillow"},
        {"yaml", "pyyaml"},
        {"sklearn", "scikit-learn"},
        {"soundfile", "soundfile"},
        {"kittentts", KITTENTTS_WHEEL},
    }};
    for (const auto& [name, package] : known) {
        if (name == module) return std::string(package);
    }
    std::string package = module;
    std::ranges::replace(package, '_', '-');
    return package;
}

}  // namespace

fs::path write_ai_helper() {
    const fs::path path = ai_dir() / ai_script_file_name;
    const std::optional<std::string> stored = read_file_content(path);
    if (!stored || *stored != ai_script_text()) (void)write_file_atomic(path, ai_script_text());
    return path;
}

std::expected<ScriptOutput, std::string> run_ai_script(const std::vector<std::string>& arguments) {
    ChildRequest request{.args = {venv_python().native(), write_ai_helper().native()},
                         .input = ChildInput::none,
                         .errors = ChildErrors::tail,
                         .priority = ChildPriority::background};
    request.args.insert(request.args.end(), arguments.begin(), arguments.end());
    std::expected<ChildProcess, std::string> child = ChildProcess::start(request);
    if (!child) return std::unexpected(child.error());

    ChildDeadline deadline;
    const bool music = !arguments.empty() && arguments[0] == "music";
    const AiTimeLimits limits = ai_time_limits();
    const std::chrono::milliseconds limit = music ? limits.music_run : limits.model_run;
    if (is_model_run(arguments)) deadline.at = ChildProcess::Clock::now() + limit;
    const ChildExit exit = TAV_TRY(
        wait_or_stop(*child, deadline, music ? "The music model" : "The voice model", limit));
    ChildOutput taken = child->take_output();
    return ScriptOutput{.exit_code = exit.exit_code,
                        .output = std::move(taken.output),
                        .errors = std::move(taken.error_tail)};
}

std::expected<ScriptOutput, std::string> run_ai_helper(const std::vector<std::string>& arguments) {
    std::expected<ScriptOutput, std::string> first = run_ai_script(arguments);
    if (!first || first->exit_code == 0) return first;
    const std::optional<std::string> module = missing_module(first->errors);
    if (!module) return first;

    std::expected<InstallLog, std::string> log = open_install_log();
    if (!log) return std::unexpected(log.error());
    write_log_line(*log, fmt::format("Python module '{}' was missing; installing it.", *module));
    const UvHandle uv = ensure_uv(*log);
    const std::expected<bool, std::string> installed =
        pip_install(*log, uv, {package_for_module(*module)}, {});
    if (!installed) return std::unexpected(installed.error());
    if (!*installed) return first;
    return run_ai_script(arguments);
}

}  // namespace tav
