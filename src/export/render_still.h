#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "export/export_records.h"
#include "model/enums.h"
#include "model/project.h"

namespace tav {

// Draws the board at `time` seconds (a negative time or one that is not a number counts as 0)
// into one picture, its format chosen by the extension (picture_file.h), with `quality` pixels on
// the short side as the offscreen renderer makes it (held to still_quality's range, even). First
// checks that the picture can be saved there (check_still_output), then prepares like an export
// (the vector engine and fonts, the beat sync, the cards) but draws once: no blur, no sound, no
// ffmpeg. Only the cards that the board shows at that time are rendered; the others are neither
// rendered nor asked for. The output's folder is made when missing. Blocks the calling thread.
//
// `progress` is the export's with one frame: `total` 1 and `frame` 0 once the output is checked,
// the card stage's counts (prerender_export_cards), and `frame` 1 once the picture is drawn.
// `cancel` is read before each card, after each card frame and before the picture is drawn.
//
// Errors: the check's sentence, before any work; the card preparation's sentence; still_cancelled
// once `cancel` is seen; "Couldn't make the picture." for a frame too small for its size;
// "Couldn't save the picture: " and why.
std::expected<void, std::string> render_still(const Project& project, float time,
                                              const std::filesystem::path& out, uint32_t quality,
                                              Shape shape, ExportProgress& progress);

inline constexpr std::string_view still_cancelled = "The picture was cancelled.";

}  // namespace tav
