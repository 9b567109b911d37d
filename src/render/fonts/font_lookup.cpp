#include "render/fonts/font_lookup_p.h"

#include <string>
#include <vector>

#include "render/fonts/font_files_p.h"
#include "render/fonts/system_fonts.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

// Letters (lower-cased) and digits only: "Comic Neue", "ComicNeue-Regular" and the file name
// "ComicNeue-Bold.otf" all begin with "comicneue".
std::string name_key(std::string_view name) {
    std::string key;
    for (const char c : name) {
        if (c >= 'A' && c <= 'Z') {
            key.push_back(static_cast<char>(c - 'A' + 'a'));
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   static_cast<unsigned char>(c) >= 0x80) {
            key.push_back(c);
        }
    }
    return key;
}

}  // namespace

std::optional<fs::path> font_file_for_family(std::string_view family) {
    fs::path downloaded = downloaded_font_path(family);
    if (font_file_present(downloaded)) return downloaded;

    const std::vector<fs::path> files = list_font_files(font_folders());
    // Font files are mostly named after their family: those are read first, every other one
    // only when none of them has the name.
    const std::string key = name_key(family);
    std::vector<InstalledFace> faces;
    for (const fs::path& file : files) {
        if (name_key(file.stem().string()).starts_with(key))
            faces.push_back(read_installed_face(file));
    }
    if (auto file = pick_installed_font(faces, family)) return file;
    if (faces.size() == files.size()) return std::nullopt;
    faces.clear();
    for (const fs::path& file : files)
        faces.push_back(read_installed_face(file));
    return pick_installed_font(faces, family);
}

}  // namespace tav
