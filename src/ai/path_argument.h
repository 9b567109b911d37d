#pragma once

#include <filesystem>
#include <string>

namespace tav {

// A path as a child's argument: its own bytes, never converted, and absolute or from "./", so
// that no program takes it for an option.
inline std::string path_argument(const std::filesystem::path& path) {
    if (path.is_absolute()) return path.native();
    std::string argument = "./";
    argument += path.native();
    return argument;
}

}  // namespace tav
