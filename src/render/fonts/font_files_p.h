#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace tav {

// The data folder's "fonts" folder: one ".ttf" file per downloaded family and the cached web-font
// catalogue. Created when missing; a failure to create it shows in later writes.
std::filesystem::path fonts_folder();

// The file name of a downloaded family: the family with "/", "\" and control characters (NUL
// included) made "_", then ".ttf" whatever format was delivered. The suffix keeps a name such
// as ".." from naming a folder.
std::string font_file_name(std::string_view family);

// Where the family's downloaded file lives, whether or not it exists. Creates nothing.
std::filesystem::path downloaded_font_path(std::string_view family);

// Whether the path's metadata can be read: a family counts as downloaded once its file does.
bool font_file_present(const std::filesystem::path& path);

// A TrueType or OpenType file the fonts can use: at least 13 bytes, starting with 00 01 00 00,
// "OTTO" or "true". Collections, WOFF and text are refused; the extension plays no part.
bool is_accepted_font(std::span<const unsigned char> bytes);

}  // namespace tav
