#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace tav {

// Writes the program's icon files into the folder, created with its parents when missing:
// "icon-N.png" for N = 16, 32, 48, 64, 128, 256, 512 and 1024, "icon.png" at 512, and "icon.ico"
// holding the PNG files of 16 to 256 pixels whole, as read back from disk. Each file is written
// whole. The first failure stops the writer (files written before it stay) and is given as a
// sentence.
std::expected<void, std::string> write_icon_files(const std::filesystem::path& folder);

}  // namespace tav
