#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tav {

// The file of a family for a page that embeds it: the downloaded or installed file, else one
// fetched from the web-font service now (this thread waits for it). None when neither gives one;
// the download's error is dropped.
std::optional<std::filesystem::path> find_or_fetch_font_file(std::string_view family);

}  // namespace tav
