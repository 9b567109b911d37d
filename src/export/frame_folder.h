#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace tav {

// The pictures of a PNG frames export in their folder, by the names frame_file_name gives.

struct FrameFile {
    uint32_t number;
    std::filesystem::path path;  // the folder joined with the name
};

// Every entry of the folder (not below it) named as a picture, whatever it is (a file, a link, a
// folder, a device), in listing order. "Couldn't read the folder PATH: WHY." when it can't be
// listed.
std::expected<std::vector<FrameFile>, std::string> list_frame_files(
    const std::filesystem::path& folder);

}  // namespace tav
