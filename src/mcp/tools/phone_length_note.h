#pragma once

#include <optional>
#include <span>
#include <string>

#include "model/enums.h"
#include "model/project.h"

namespace tav {

// The note an export for phones carries: when any of `shapes` is tall or square and the video is
// longer than 3:00, shorts_length_message of its length; none otherwise.
std::optional<std::string> phone_length_note(const Project& project, std::span<const Shape> shapes);

}  // namespace tav
