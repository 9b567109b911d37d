/*
 * Finds where a session's generated media goes and makes its music track. set_session_music takes
 * the folder from session_media_folder, names the track in it, has it made, hands the pending file
 * to the running call and only then changes the project. Each step that can fail comes before that
 * change.
 */
#include "mcp/tools/session_media.h"

#include <unistd.h>

#include <cmath>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "ai/composer.h"
#include "ai/model_catalogue.h"
#include "ai/music_maker.h"
#include "mcp/tools/model_choice.h"
#include "mcp/tools/progress_ticker.h"
#include "mcp/tools/session_save.h"
#include "model/data_folder.h"
#include "model/timing.h"

namespace tav {
namespace {

// The floor for a bed: a 4 s video gets 10 s of music, a 42 s one gets 42 s.
constexpr float shortest_music_bed_secs = 10.0f;

}  // namespace

std::expected<std::filesystem::path, std::string> session_media_folder(McpSession& session) {
    // The folder is derived from the project's path, so a session without one has to be saved
    // before the folder can be named.
    if (!session.path) {
        if (std::expected<void, std::string> saved = save_session_project(session); !saved)
            return std::unexpected(std::move(saved.error()));
    }
    std::filesystem::path folder = media_folder_path(session.path);
    make_call_folder(session.call_files, folder);
    return folder;
}

std::filesystem::path music_track_path(const std::filesystem::path& folder, std::string_view mood) {
    std::string name;
    name.reserve(mood.size());
    for (const char byte : mood) {
        const char c = (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : byte;
        // Works byte by byte, so "Lo-Fi Chill!" gives "lo-fi-chill-" and a letter of two UTF-8
        // bytes gives two dashes.
        const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        name.push_back(kept ? c : '-');
    }
    if (name.empty()) name = "upbeat";
    return folder / fmt::format("music-{}-{}", name, ::getpid());
}

float music_bed_secs(const Project& project) {
    // fmax passes over a NaN, so a total that is not a number still gives the shortest bed.
    return std::fmax(compute_total_secs(project), shortest_music_bed_secs);
}

std::expected<std::optional<float>, std::string> set_session_music(McpSession& session,
                                                                   std::string_view model,
                                                                   std::string_view mood,
                                                                   std::string_view prompt,
                                                                   float secs) {
    const std::expected<std::filesystem::path, std::string> folder = session_media_folder(session);
    if (!folder) return std::unexpected(folder.error());
    const std::filesystem::path out = music_track_path(*folder, mood);
    // The lambda limits the ticker's life to the making of the track.
    std::expected<PendingFile, std::string> track = [&] {
        const ProgressTicker ticking(session.watch, "Making the music");
        return make_pending_music_track(model, mood, prompt, secs, out);
    }();
    if (!track) return std::unexpected(agent_model_error(track.error(), model));
    // The call must own the file before the project names it, since the next save puts pending
    // files in place and then writes the project.
    session.call_files.pending.push_back(std::move(*track));
    std::optional<float> bpm;
    if (const std::optional<int> tempo = composer_bpm(model, mood))
        bpm = static_cast<float>(*tempo);
    set_music(session.project, music_track_file(out).string(), bpm);
    return bpm;
}

std::string first_model_voice(std::string_view model) {
    const std::vector<std::string> voices = model_voices(model);
    return voices.empty() ? std::string() : voices.front();
}

}  // namespace tav
