#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// A family installed on the computer, and the file that stands for it: its regular face when it
// has one.
struct SystemFont {
    std::string family;
    std::filesystem::path path;
};

// One installed font file. `family` is what the file's naming table calls it; a file that names
// none (or is no font) is a family of its own named like its face.
struct InstalledFace {
    std::string family;
    std::string face;  // the file name without its extension, "_" read as a space
    std::string style;
    bool regular = false;  // neither bold nor italic
    std::filesystem::path path;
};

// The folders searched for installed fonts, in order: "/usr/share/fonts", "/usr/local/share/fonts",
// then the home folder's ".local/share/fonts" and ".fonts".
std::vector<std::filesystem::path> font_folders();

// Replaces that list for this process (tests point it at folders of their own); nullopt brings
// back the standard one.
void set_font_folders(std::optional<std::vector<std::filesystem::path>> folders);

// Walks each folder and five levels of folders below it (links followed; each folder's entries in
// byte order of their names) for ".ttf" and ".otf" files, the extension in any letter case, in
// walk order. Reads nothing but folder listings. Unreadable folders and entries are skipped.
std::vector<std::filesystem::path> list_font_files(std::span<const std::filesystem::path> folders);

// The file's names. A file read before and unchanged since (same size and time) is not read
// again: the names are kept for the process. Safe from any thread.
InstalledFace read_installed_face(const std::filesystem::path& file);

// The installed families of these files, once each, sorted by the lower-cased family (names that
// differ in letter case only are different families). A family's file is its first face in walk
// order that is "Regular" (or "Book", "Roman", "Normal"), else its first face neither bold nor
// italic, else its first face.
std::vector<SystemFont> group_installed_faces(std::span<const InstalledFace> faces);

// The file a name stands for among these faces: a family's file as `group_installed_faces` picks
// it, else the file whose face is exactly that name. Names compare byte for byte.
std::optional<std::filesystem::path> pick_installed_font(std::span<const InstalledFace> faces,
                                                         std::string_view name);

// The installed families of these folders.
std::vector<SystemFont> scan_font_folders(std::span<const std::filesystem::path> folders);

// The installed families of `font_folders`, listed afresh.
std::vector<SystemFont> scan_system_fonts();

}  // namespace tav
