#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "model/enums.h"
#include "model/project.h"

namespace tav {

// Draws the board at `time` seconds (a negative time or one that is not a number counts as 0)
// into one picture, its format chosen by the extension (picture_file.h), with `quality` pixels on
// the short side as the offscreen renderer makes it (held to still_quality's range, even). First
// checks that the picture can be saved there (check_still_output), then prepares like an export
// (the vector engine and fonts, the cards, the beat sync) but draws once: no blur, no sound, no
// ffmpeg. The output's folder is made when missing. Blocks the calling thread.
//
// Errors: the check's sentence, before any work; the card preparation's sentence; "Couldn't make
// the picture." for a frame too small for its size; "Couldn't save the picture: " and why.
std::expected<void, std::string> render_still(const Project& project, float time,
                                              const std::filesystem::path& out, uint32_t quality,
                                              Shape shape);

}  // namespace tav
