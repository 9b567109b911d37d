#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "export/export_records.h"
#include "export/offscreen_renderer.h"

namespace tav {

// A GIF's frames wait on disk until the last one is drawn (frame_spool_p.h): all of them, 4 bytes
// a pixel, about 41 GB for an hour at 360 pixels. The run checks for that room before it draws.

// For frames that need `needed` bytes where `free` are left: "This GIF needs {} GB of free disk
// space for its frames while it is made; {} GB is free. Make it shorter, or free some space."
// with both to one decimal (GB being 2^30 bytes). None when they fit.
std::optional<std::string> gif_spool_shortfall(uint64_t needed, uint64_t free);

// For a GIF at `out`, gif_spool_shortfall of its `frames` frames of `size` and the room where
// they would wait (the output's folder, else the private temporary folder). None for other kinds,
// and none when the room cannot be told: the GIF then meets and reports the same failure itself.
std::optional<std::string> gif_spool_room_message(OutputKind kind, const std::filesystem::path& out,
                                                  uint32_t frames, FrameSize size);

}  // namespace tav
