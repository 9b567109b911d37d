#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace tav {

// The system's and the user's font folders and the web-font download, for callers outside the
// font layer that make sure a family can be drawn (the agent tools' `choose_font`).

// Whether the family has a file on this computer, downloaded or installed, found as every drawing
// of it finds it: by its family name or by a face's name.
bool installed_font_family(std::string_view family);

// Fetches the family from the web-font service into the fonts folder, on this thread, which waits
// for it; a family whose file is there already gives it at once. The error is the sentence to
// show. The family becomes a cleaned file name inside the fonts folder ("/", "\" and control
// characters, NUL included, made "_"), so no family name puts a file anywhere else.
std::expected<std::filesystem::path, std::string> fetch_font_family(std::string_view family);

}  // namespace tav
