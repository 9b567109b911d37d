#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace tav {

// The data folder's "ffmpeg": a fetched ffmpeg, ffprobe and ffplay live here, and start-up puts
// it first on the search path so that they are found before any other. Only the path.
std::filesystem::path ffmpeg_dir();

// Fetches ffmpeg for a computer without one: the static Linux x86-64 GPL build, a tar.xz, from
// ffmpeg_source (ffmpeg_source_p.h), with curl from argument vectors, https only. Blocks for the
// whole download (the archive may take up to 600 s). One fetch runs at a time in the process; a
// caller that arrives meanwhile waits, and any caller that then finds ffmpeg running (probe_tool)
// returns at once without a download.
//
// Steps: the working folder ffmpeg_dir()/"download" is made afresh; the checksum file published
// beside the archive is fetched, then the archive as "part0.tar.xz"; its SHA-256 must equal the
// digest that file gives for the archive's name before anything of it is unpacked (into "x0").
// Then each of ffmpeg, ffprobe and ffplay found in the unpacked tree (find_file_in) replaces the
// file of that name in ffmpeg_dir(), by a rename or else a copy; a missing one is skipped. The
// working folder is removed and ffmpeg must then run.
//
// Failures, in step order (a failure leaves the working folder as it is):
//   the working folder cannot be made      the system's sentence
//   curl cannot start                      "curl isn't available: " + the system's sentence
//   curl fails (no connection, an HTTP error, the time limit)
//                                          "The ffmpeg download failed. Check the internet
//                                          connection and try again."
//   no digest for the archive, or another  "The ffmpeg download doesn't match the checksum
//                                          published for it." (the archive is deleted)
//   the archive won't unpack               "Couldn't unpack ffmpeg."
//   a program can be neither moved nor copied into place
//                                          the system's sentence of the copy
//   ffmpeg does not run afterwards         "ffmpeg was downloaded but won't start on this
//                                          computer."
std::expected<void, std::string> download_ffmpeg();

}  // namespace tav
