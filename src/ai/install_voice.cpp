#include "ai/install_voice.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include <fmt/core.h>

#include "ai/install_folder_swap.h"
#include "ai/install_log.h"
#include "ai/speech_download.h"
#include "ai/speech_lexicon.h"
#include "ai/speech_program.h"
#include "ai/speech_source_p.h"
#include "ai/speech_voices.h"
#include "base/try.h"
#include "model/data_folder.h"
#include "platform/errno_text.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view program_name = "sherpa-onnx-offline-tts";

std::expected<void, std::string> create_folder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return std::unexpected(errno_text(error.value()));
    return {};
}

bool is_regular_file_here(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::regular;
}

// Moves a regular file, never a folder or anything else that bears the name.
std::expected<void, std::string> move_file(const fs::path& from, const fs::path& to) {
    if (!is_regular_file_here(from)) return std::unexpected(errno_text(ENOENT));
    std::error_code error;
    fs::rename(from, to, error);
    if (error) return std::unexpected(errno_text(error.value()));
    return {};
}

// The libraries ("*.so*") of the unpacked runtime's `lib` or `bin` folder into the new
// runtime's folder of that name. Failures leave a library out: the test narration finds out.
void move_libraries(const fs::path& unpacked, const fs::path& runtime, std::string_view folder) {
    std::error_code error;
    fs::directory_iterator entries(unpacked / folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path& from = entries->path();
        if (from.filename().native().find(".so") == std::string::npos) continue;
        std::error_code ignored;
        fs::create_directories(runtime / folder, ignored);
        (void)move_file(from, runtime / folder / from.filename());
    }
}

// Downloads and unpacks the runtime, and puts its program and libraries together in `staged`.
std::expected<void, std::string> stage_runtime(const fs::path& download, const fs::path& staged,
                                               const InstallLog& log) {
    const std::string url = TAV_TRY(speech_program_url());
    const fs::path archive = download / "runtime.tar.bz2";
    TAV_TRY(curl_download(url, archive, log));
    TAV_TRY(untar_bz2(archive, download));
    const fs::path unpacked = download / TAV_TRY(speech_program_archive());
    TAV_TRY(create_folder(staged / "bin"));
    TAV_TRY(move_file(unpacked / "bin" / program_name, staged / "bin" / program_name));
    move_libraries(unpacked, staged, "lib");
    move_libraries(unpacked, staged, "bin");
    return {};
}

// Downloads and unpacks the voice archive, and puts the voice's files together in `staged`.
std::expected<void, std::string> stage_voice(const SpeechVoice& row, const fs::path& download,
                                             const fs::path& staged, const InstallLog& log) {
    const fs::path archive = download / "voice.tar.bz2";
    TAV_TRY(curl_download(tts_model_url(row.archive), archive, log));
    TAV_TRY(untar_bz2(archive, download));
    std::vector<std::string_view> names = {"model.int8.onnx", "voices.bin", "tokens.txt", "LICENSE",
                                           "README.md"};
    if (!row.lexicon_separate) names.push_back(row.lexicon);
    if (row.lexicon_gb) names.push_back(*row.lexicon_gb);
    const fs::path root = download / row.archive_root;
    for (const std::string_view name : names) {
        if (is_regular_file_here(root / name)) TAV_TRY(move_file(root / name, staged / name));
    }
    if (row.lexicon_separate) {
        TAV_TRY(curl_download(tts_model_url(row.lexicon), staged / row.lexicon, log));
    }
    return {};
}

// Puts the staged folders in place and speaks "Ready." with the new voice.
std::expected<void, std::string> swap_and_check(const SpeechVoice& row,
                                                std::optional<FolderSwap>& runtime,
                                                FolderSwap& voice, const InstallLog& log) {
    if (runtime) TAV_TRY(swap_in(*runtime));
    TAV_TRY(swap_in(voice));
    forget_lexicons(voice.live);
    write_log_line(log, "Checking the voice…");
    const fs::path probe = voice.live / "probe";
    const auto spoken = speak_with_speech_program(row.folder, row.speakers[0], "Ready.", probe);
    if (!spoken) return std::unexpected(voice_probe_error(spoken.error()));
    std::error_code ignored;
    fs::remove(*spoken, ignored);
    return {};
}

}  // namespace

std::expected<void, std::string> install_speech_voice(std::string_view id, std::string_view title) {
    const InstallLog log = TAV_TRY(open_install_log());
    write_log_line(log, fmt::format("--- Installing {} ---", title));
    const SpeechVoice* row = speech_voice(id);
    if (row == nullptr) return std::unexpected(std::string("Unknown voice model."));
    TAV_TRY(speech_program_archive());

    const fs::path download = data_dir() / "voices" / "download";
    remove_quietly(download);
    TAV_TRY(create_folder(download));

    std::optional<FolderSwap> runtime;
    std::error_code ignored;
    if (!fs::exists(speech_program_path(), ignored)) {
        runtime = TAV_TRY(stage_folder(speech_runtime_dir()));
    }
    std::expected<FolderSwap, std::string> voice = stage_folder(voice_dir(row->folder));
    std::expected<void, std::string> done;
    if (!voice) done = std::unexpected(voice.error());
    if (done && runtime) done = stage_runtime(download, runtime->staged, log);
    if (done) done = stage_voice(*row, download, voice->staged, log);
    if (done) {
        remove_quietly(download);
        done = swap_and_check(*row, runtime, *voice, log);
    }
    if (!done) {
        if (voice) {
            put_back(*voice);
            forget_lexicons(voice->live);
        }
        if (runtime) put_back(*runtime);
        return done;
    }
    drop_parked(*voice);
    if (runtime) drop_parked(*runtime);
    write_log_line(log, "Voice ready.");
    return {};
}

}  // namespace tav
