/*
 * Measures the project's total length and hands it, with the shapes copied into a vector, to
 * long_video_warning, whose answer is returned unchanged.
 */
#include "mcp/phone_length_note.h"

#include <vector>

#include "model/timing.h"
#include "model/video_length.h"

namespace tav {

std::optional<std::string> phone_length_note(const Project& project,
                                             std::span<const Shape> shapes) {
    return long_video_warning(compute_total_secs(project),
                              std::vector<Shape>(shapes.begin(), shapes.end()));
}

}  // namespace tav
