#include "render/fonts/system_fonts.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/folders.h"
#include "platform/unicode.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

// A folder and this many levels below it are walked; deeper folders and link loops end here.
constexpr int deepest_level = 5;

struct FolderSetting {
    std::mutex lock;
    std::optional<std::vector<fs::path>> folders;
};

FolderSetting& folder_setting() {
    static FolderSetting setting;
    return setting;
}

bool is_font_extension(std::string_view extension) {
    if (extension.size() != 3) return false;
    std::string lower(extension);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower == "ttf" || lower == "otf";
}

void walk_font_folder(const fs::path& folder, int depth, std::vector<SystemFont>& found) {
    if (depth > deepest_level) return;
    std::error_code error;
    fs::directory_iterator listing(folder, error);
    if (error) return;
    // The listing comes in the file system's own order; sorted, every machine takes the same file
    // for a family.
    std::vector<fs::directory_entry> entries(fs::begin(listing), fs::end(listing));
    std::ranges::sort(entries);
    for (const fs::directory_entry& entry : entries) {
        if (entry.is_directory(error)) {
            walk_font_folder(entry.path(), depth + 1, found);
            continue;
        }
        if (error) continue;
        const std::string name = entry.path().filename().string();
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos ||
            !is_font_extension(std::string_view(name).substr(dot + 1))) {
            continue;
        }
        std::string family = to_valid_utf8(std::string_view(name).substr(0, dot));
        std::ranges::replace(family, '_', ' ');
        found.push_back({std::move(family), entry.path()});
    }
}

}  // namespace

std::vector<fs::path> font_folders() {
    {
        FolderSetting& setting = folder_setting();
        const std::lock_guard lock(setting.lock);
        if (setting.folders) return *setting.folders;
    }
    const fs::path home = home_dir();
    return {"/usr/share/fonts", "/usr/local/share/fonts", home / ".local/share/fonts",
            home / ".fonts"};
}

void set_font_folders(std::optional<std::vector<fs::path>> folders) {
    FolderSetting& setting = folder_setting();
    const std::lock_guard lock(setting.lock);
    setting.folders = std::move(folders);
}

std::vector<SystemFont> scan_font_folders(std::span<const fs::path> folders) {
    std::vector<SystemFont> found;
    for (const fs::path& folder : folders)
        walk_font_folder(folder, 0, found);

    std::vector<std::pair<std::string, SystemFont>> keyed;
    keyed.reserve(found.size());
    for (SystemFont& font : found)
        keyed.emplace_back(to_lower(font.family), std::move(font));
    std::ranges::stable_sort(keyed, {}, &std::pair<std::string, SystemFont>::first);

    std::vector<SystemFont> fonts;
    fonts.reserve(keyed.size());
    std::set<std::string, std::less<>> seen;
    for (auto& [key, font] : keyed) {
        if (seen.insert(font.family).second) fonts.push_back(std::move(font));
    }
    return fonts;
}

std::vector<SystemFont> scan_system_fonts() {
    return scan_font_folders(font_folders());
}

}  // namespace tav
