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

// Removes the pictures numbered past `last`, which an earlier, longer export left, so that the
// folder's numbered pictures are the last export's only. A picture that is a file or a link goes
// (a link alone, not what it names); other names and other kinds (a folder, a device) stay.
// "Couldn't remove the earlier frame PATH: WHY." for the first that can't be removed.
std::expected<void, std::string> remove_frames_after(const std::filesystem::path& folder,
                                                     uint32_t last);

}  // namespace tav
