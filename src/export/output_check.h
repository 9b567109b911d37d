#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>

#include "export/export_records.h"

namespace tav {

// Checks made before an export or a still fetches, prepares or draws anything, so that an output
// that cannot be written where it is asked for fails at once, in a sentence that names the path.
// They ask the file system only: nothing is left behind, and the writers still report what
// changes meanwhile.

// Whether the output of `kind`, `frames` frames long, can be written at `out`:
// - Mp4, Gif: a file made in its folder, which must exist (it is not made): a new file is tried
//   there as the writers make theirs, and removed. What stands at `out`, links followed, must be
//   a regular file or nothing (a dangling link names the file to make): a folder or a device, a
//   FIFO or a socket is refused. "Couldn't create the file PATH: WHY."
// - Frames: the folder is made with its missing parents, so the nearest part of the path that
//   exists must be a folder that takes new entries ("Couldn't create the folder PATH: WHY."). In
//   a folder that exists, each of the pictures 1 to `frames` follows the rule of a file above
//   ("Couldn't create the file PICTURE: WHY.", PICTURE the folder joined with its name); one the
//   folder can't be listed for fails with list_frame_files's sentence.
// WHY is the system's sentence ("No such file or directory", "Not a directory", "Is a
// directory"), or "Not a regular file".
std::expected<void, std::string> check_export_output(const std::filesystem::path& out,
                                                     OutputKind kind, uint32_t frames);

// Whether a still can be saved at `out`: its extension names a picture format (the sentence of
// picture_format_to_save otherwise), its folder can be made when missing ("Couldn't create the
// folder FOLDER: WHY.") and, when the folder is there, takes the file as an export's would
// ("Couldn't create the file PATH: WHY.").
std::expected<void, std::string> check_still_output(const std::filesystem::path& out);

}  // namespace tav
