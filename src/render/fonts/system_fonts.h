#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tav {

// A font file installed on the computer; its family comes from the file name alone.
struct SystemFont {
    std::string family;
    std::filesystem::path path;
};

// The folders searched for installed fonts, in order: "/usr/share/fonts", "/usr/local/share/fonts",
// then the home folder's ".local/share/fonts" and ".fonts".
std::vector<std::filesystem::path> font_folders();

// Replaces that list for this process (tests point it at folders of their own); nullopt brings
// back the standard one.
void set_font_folders(std::optional<std::vector<std::filesystem::path>> folders);

// Walks each folder and five levels of folders below it (links followed; each folder's entries in
// byte order of their names) for ".ttf" and ".otf" files, the extension in any letter case. A
// family is the file's stem with "_" read as a space. Sorted by the lower-cased family, one entry
// per family (its first in walk order); names that differ in letter case only are different
// families. Unreadable folders and entries are skipped.
std::vector<SystemFont> scan_font_folders(std::span<const std::filesystem::path> folders);

// A fresh scan of `font_folders`.
std::vector<SystemFont> scan_system_fonts();

}  // namespace tav
