/*
 * Settles where a session's generated audio goes and which voice speaks by default.
 * session_media_folder may save the project, because a session gets its path from that save; the
 * other two functions leave the session alone.
 */
#include "mcp/session_media.h"

#include <unistd.h>

#include <vector>

#include <fmt/core.h>

#include "ai/model_catalogue.h"
#include "mcp/session_save.h"
#include "model/data_folder.h"

namespace tav {

std::expected<std::filesystem::path, std::string> session_media_folder(McpSession& session) {
    if (!session.path) {
        // A failed save can still leave session.path set, so a later call skips this branch and
        // goes straight to the folder.
        if (std::expected<void, std::string> saved = save_session_project(session); !saved)
            return std::unexpected(std::move(saved.error()));
    }
    return media_folder(session.path);
}

std::filesystem::path music_track_path(const std::filesystem::path& folder, std::string_view mood) {
    std::string name;
    name.reserve(mood.size());
    for (const char byte : mood) {
        // ASCII only, byte by byte: a two-byte UTF-8 letter gives two dashes, so "Café 2" becomes
        // "caf---2".
        const char c = (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte - 'A' + 'a') : byte;
        const bool kept = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        name.push_back(kept ? c : '-');
    }
    if (name.empty()) name = "upbeat";
    // The process id keeps two running processes that share a folder from naming the same file.
    return folder / fmt::format("music-{}-{}", name, ::getpid());
}

std::string first_model_voice(std::string_view model) {
    const std::vector<std::string> voices = model_voices(model);
    return voices.empty() ? std::string() : voices.front();
}

}  // namespace tav
