#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tav {

// What the editor's creator receives of the command line, moved out of it whole.
struct EditorLaunch {
    std::optional<std::filesystem::path> screenshot_out = {};
    std::optional<std::filesystem::path> project = {};
    std::optional<std::string> shape = {};
    std::optional<float> preview_at = {};
    std::optional<uint32_t> quality = {};
};

}  // namespace tav
