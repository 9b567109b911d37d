#include "ai/model_voice.h"

#include <system_error>
#include <vector>

#include "ai/ai_helper_run.h"
#include "ai/ai_paths.h"
#include "ai/narration_clip.h"
#include "platform/atomic_file.h"
#include "platform/unicode.h"

namespace tav {
namespace fs = std::filesystem;

std::string model_error_line(std::string_view errors) {
    if (errors.empty()) return "unknown error";
    const std::string text = to_valid_utf8(errors);
    std::string_view line = text;
    if (line.ends_with('\n')) line.remove_suffix(1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (const std::size_t newline = line.rfind('\n'); newline != line.npos) {
        line.remove_prefix(newline + 1);
    }
    return std::string(line);
}

std::expected<void, std::string> speak_with_model(std::string_view model, std::string_view voice,
                                                  std::string_view text, const fs::path& clip) {
    std::error_code error;
    if (!fs::exists(venv_python(), error)) return std::unexpected(std::string(model_not_installed));
    const fs::path text_file = narration_text_path(clip);
    if (auto written = write_file_atomic(text_file, text); !written) {
        return std::unexpected(std::move(written.error()));
    }
    // Paths go to the script as their own bytes, as argparse hands them to open().
    const auto run = run_ai_helper({"tts", std::string(model), "--voice", std::string(voice),
                                    "--text-file", text_file.native(), "--out", clip.native()});
    // The text file's name is this call's own, so it goes whatever the run gave.
    fs::remove(text_file, error);
    if (!run) return std::unexpected(std::move(run.error()));
    if (run->exit_code != 0) {
        return std::unexpected("The voice model failed: " + model_error_line(run->errors));
    }
    return {};
}

}  // namespace tav
