#include "render/fonts/font_lookup_p.h"

#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "render/fonts/font_files_p.h"
#include "render/fonts/system_fonts.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

struct InstalledFonts {
    std::shared_mutex lock;
    bool scanned = false;
    std::vector<fs::path> folders;  // what the scan walked
    std::map<std::string, fs::path, std::less<>> files;
};

InstalledFonts& installed_fonts() {
    static InstalledFonts fonts;
    return fonts;
}

std::optional<fs::path> find(const InstalledFonts& fonts, std::string_view family) {
    const auto found = fonts.files.find(family);
    if (found == fonts.files.end()) return std::nullopt;
    return found->second;
}

}  // namespace

std::optional<fs::path> font_file_for_family(std::string_view family) {
    fs::path downloaded = downloaded_font_path(family);
    if (font_file_present(downloaded)) return downloaded;

    const std::vector<fs::path> folders = font_folders();
    InstalledFonts& fonts = installed_fonts();
    {
        const std::shared_lock lock(fonts.lock);
        if (fonts.scanned && fonts.folders == folders) return find(fonts, family);
    }
    const std::unique_lock lock(fonts.lock);
    if (!fonts.scanned || fonts.folders != folders) {
        fonts.files.clear();
        for (SystemFont& font : scan_font_folders(folders))
            fonts.files.emplace(std::move(font.family), std::move(font.path));
        fonts.folders = folders;
        fonts.scanned = true;
    }
    return find(fonts, family);
}

void refresh_font_lookup() {
    InstalledFonts& fonts = installed_fonts();
    const std::unique_lock lock(fonts.lock);
    fonts.scanned = false;
}

}  // namespace tav
