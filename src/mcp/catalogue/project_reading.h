#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "model/project.h"

namespace tav {

// The project in the file at `path` (links followed): "Can't read {path}: {why}" when it cannot be
// read whole as UTF-8 text (no such file, no access, a folder, bytes that are not UTF-8, more than
// the largest project file), "Not a Tavrolin project: {what and where}" when the text is no
// project, anything but white space after the JSON value included. The path is written as given.
std::expected<Project, std::string> read_project_file(std::string_view path);

}  // namespace tav
