#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tav {

// The file of a family: its downloaded file when that exists, else the installed font whose family
// is exactly that name, else none. Built-in names get no special treatment. The scan of installed
// fonts is kept for the process and made again after `refresh_font_lookup` or when the folder
// list changes. Safe from any thread.
std::optional<std::filesystem::path> font_file_for_family(std::string_view family);

// The next lookup scans the installed fonts again (a download landed, fonts may have changed).
void refresh_font_lookup();

}  // namespace tav
