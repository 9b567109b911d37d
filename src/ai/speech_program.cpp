#include "ai/speech_program.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <unordered_set>
#include <vector>

#include <fmt/core.h>

#include "ai/ai_time_limits.h"
#include "ai/path_argument.h"
#include "ai/speech_lexicon.h"
#include "ai/speech_text.h"
#include "ai/speech_voices.h"
#include "base/try.h"
#include "library/drawing_library.h"
#include "platform/child_process.h"
#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/processors.h"
#include "platform/unicode.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

constexpr unsigned max_threads = 4;

std::unexpected<std::string> speech_failure(std::string_view message) {
    return std::unexpected(std::string(message));
}

// The speaker index of the voice id; 0 for a voice that names no speaker.
std::size_t speaker_index(const SpeechVoice& row, std::string_view voice) {
    const auto found = std::ranges::find_if(
        row.speakers, [&](std::string_view name) { return same_name_ignoring_case(name, voice); });
    return found == row.speakers.end() ? 0 : static_cast<std::size_t>(found - row.speakers.begin());
}

fs::path dictionary_path(const SpeechVoice& row, std::string_view speaker, const fs::path& folder) {
    if (row.lexicon_gb && speaker.starts_with('b')) return folder / *row.lexicon_gb;
    return folder / row.lexicon;
}

unsigned thread_count() {
    return std::min(usable_processors(), max_threads);
}

// The words file of one run in the private temporary folder, removed with the object.
struct WordsFile {
    fs::path path;
    ~WordsFile() {
        if (!path.empty()) ::unlink(path.c_str());
    }
};

std::expected<void, std::string> write_words_file(std::string_view text, WordsFile& file) {
    const std::expected<fs::path, std::string> folder = private_temp_dir();
    if (!folder) return std::unexpected(folder.error());
    std::string pattern = (*folder / "words-XXXXXX.txt").native();
    const UniqueFd fd(mkostemps(pattern.data(), 4, O_CLOEXEC));
    if (!fd) return std::unexpected(errno_text(errno));
    file.path = pattern;
    if (!write_all(fd.get(), text)) return std::unexpected(errno_text(errno));
    return {};
}

// The program splits its dictionary option at commas, so a path with one can't be passed.
std::expected<void, std::string> refuse_comma(const fs::path& dictionary) {
    if (dictionary.native().find(',') == std::string::npos) return {};
    return std::unexpected(
        fmt::format("The speech program can't read a dictionary whose path has a comma: {}",
                    dictionary.string()));
}

// The last line of the error output that is not blank, or "unknown error".
std::string last_error_line(std::string_view errors) {
    const std::string text = to_valid_utf8(errors);
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t newline = rest.rfind('\n');
        std::string_view line = newline == rest.npos ? rest : rest.substr(newline + 1);
        rest = rest.substr(0, newline == rest.npos ? 0 : newline);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!trim(line).empty()) return std::string(line);
    }
    return "unknown error";
}

// Runs the program within its time limit; its error output is left in `error_tail`.
std::expected<ChildExit, std::string> run_speech_program(const ChildRequest& request,
                                                         std::string& error_tail) {
    std::expected<ChildProcess, std::string> child = ChildProcess::start(request);
    if (!child) return std::unexpected(speech_start_error(child.error()));
    const std::chrono::milliseconds limit = ai_time_limits().speech_program;
    const ChildExit exit = TAV_TRY(
        wait_or_stop(*child, {.at = ChildProcess::Clock::now() + limit}, "The voice", limit));
    error_tail = child->take_output().error_tail;
    return exit;
}

}  // namespace

std::expected<fs::path, std::string> speak_with_speech_program(std::string_view model,
                                                               std::string_view voice,
                                                               std::string_view text,
                                                               const fs::path& out) {
    const SpeechVoice* row = speech_voice(model);
    if (row == nullptr) return speech_failure("Unknown voice model.");
    const fs::path program = speech_program_path();
    std::error_code ignored;
    if (!fs::exists(program, ignored)) {
        return speech_failure(speech_voice_not_installed);
    }
    const fs::path folder = voice_dir(row->folder);
    const std::size_t speaker = speaker_index(*row, voice);
    const fs::path dictionary = dictionary_path(*row, row->speakers[speaker], folder);
    TAV_TRY(refuse_comma(dictionary));
    const auto lexicon = load_lexicon(dictionary);
    if (!lexicon) {
        return speech_failure(
            "The voice's dictionary is missing. Reinstall the voice in Voice & music.");
    }

    std::vector<LexiconEntry> extra_entries;
    std::unordered_set<std::string> extra_words;
    std::string spoken = speech_text(text, **lexicon, extra_entries, extra_words);
    if (trim(spoken).empty()) return speech_failure("There are no words to speak.");
    // The program would take a text that starts with "-" for an option.
    if (spoken.starts_with('-')) spoken.insert(0, 1, ' ');

    fs::path clip = out;
    clip.replace_extension("wav");

    std::string lexicon_value = path_argument(dictionary);
    WordsFile words;
    if (!extra_entries.empty()) {
        TAV_TRY(write_words_file(words_file_text(extra_entries, (*lexicon)->bar_format), words));
        TAV_TRY(refuse_comma(words.path));
        lexicon_value += ',';
        lexicon_value += path_argument(words.path);
    }

    const auto file_option = [&](std::string_view option, const fs::path& path) {
        return fmt::format("--{}-{}={}", row->family, option, path_argument(path));
    };
    // A program that can't be run gets the system's reason, not the child layer's sentence.
    if (::access(program.c_str(), X_OK) != 0) {
        return std::unexpected(speech_start_error(errno_text(errno)));
    }
    const fs::path runtime = speech_runtime_dir();
    const char* caller_path = std::getenv("PATH");
    const ChildRequest request{
        .args = {program.native(), file_option("model", folder / "model.int8.onnx"),
                 file_option("voices", folder / "voices.bin"),
                 file_option("tokens", folder / "tokens.txt"),
                 fmt::format("--{}-lexicon={}", row->family, lexicon_value),
                 fmt::format("--num-threads={}", thread_count()), fmt::format("--sid={}", speaker),
                 "--output-filename=" + path_argument(clip), spoken},
        .output = ChildStdout::discarded,
        .errors = ChildErrors::tail,
        .extra_env = {{"PATH",
                       fmt::format("{}:{}:{}", (runtime / "bin").native(),
                                   (runtime / "lib").native(), caller_path ? caller_path : "")},
                      {"LD_LIBRARY_PATH", (runtime / "lib").native()}},
        .name = "the speech program",
        .priority = ChildPriority::background,
    };
    std::string error_tail;
    const ChildExit exit = TAV_TRY(run_speech_program(request, error_tail));
    if (exit.exit_code == 0 && fs::is_regular_file(clip, ignored)) return clip;
    return std::unexpected("The voice failed: " + last_error_line(error_tail));
}

std::string speech_start_error(std::string_view reason) {
    return fmt::format("The speech program couldn't start: {}", reason);
}

std::string voice_probe_error(std::string_view message) {
    return fmt::format("The voice was downloaded but doesn't run: {}", message);
}

}  // namespace tav
