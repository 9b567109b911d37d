/*
 * Extends this process's PATH with a few folders where helper programs may lie.
 * prepare_search_path gathers the candidates and the current value, search_path_with works out the
 * new value without touching the environment, and only a usable result is written back. Since
 * children inherit the environment, it has to run before they are started.
 */
#include "cli/search_path.h"

#include <stdlib.h>

#include <algorithm>
#include <string_view>
#include <vector>

#include "model/data_folder.h"
#include "platform/folders.h"

namespace tav {
namespace {

// Gives one piece more than there are separators, so "a::b" yields "a", "" and "b", and an empty
// text yields one empty piece.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        // At the last piece end is npos, and substr cuts the oversized count down to what is left.
        pieces.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return pieces;
        start = end + 1;
    }
}

// Whether both name the same folder: the same root and the same components, so "/a//b/" matches
// "/a/b".
bool same_folder(std::string_view a, std::string_view b) {
    const auto components = [](std::string_view path) {
        std::vector<std::string> parts = split(path, '/');
        std::erase(parts, std::string());
        return parts;
    };
    // Dropping the empty parts also drops the leading '/', so the root is compared apart;
    // otherwise "/bin" would match "bin".
    return a.starts_with('/') == b.starts_with('/') && components(a) == components(b);
}

}  // namespace

std::optional<std::string> search_path_with(const std::optional<std::string>& path,
                                            std::span<const std::filesystem::path> candidates) {
    std::vector<std::string> entries = path ? split(*path, ':') : std::vector<std::string>{};
    bool first = true;
    for (const std::filesystem::path& candidate : candidates) {
        const std::string folder = candidate.string();
        // Checks the folders added so far too, so a candidate given twice goes in once.
        const bool present = std::ranges::any_of(
            entries, [&](const std::string& entry) { return same_folder(entry, folder); });
        if (!present) {
            entries.insert(first ? entries.begin() : entries.end(), folder);
        }
        // Cleared even when the first candidate was already present, so a later one never moves to
        // the front.
        first = false;
    }
    std::string joined;
    for (const std::string& entry : entries) {
        // split took the colons out of the old entries, so one found here came in with a
        // candidate.
        if (entry.find(':') != std::string::npos) return std::nullopt;
        if (&entry != &entries.front()) joined += ':';
        joined += entry;
    }
    return joined;
}

void prepare_search_path() {
    const std::filesystem::path home = home_dir();
    const std::filesystem::path candidates[] = {data_dir() / "ffmpeg", home / ".local" / "bin",
                                                home / ".cargo" / "bin"};
    const char* current = getenv("PATH");
    const std::optional<std::string> path =
        search_path_with(current ? std::optional<std::string>(current) : std::nullopt, candidates);
    if (path) setenv("PATH", path->c_str(), 1);
}

}  // namespace tav
