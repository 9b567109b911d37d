#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/atomic_file.h"

namespace tav {

// A voice-over clip that was written: its path and its length.
struct NarrationClip {
    std::filesystem::path path;
    float secs = 0.0f;  // seconds
};

// A voice-over clip whole and measured under its temporary name, not yet at its path: a commit
// puts it there (commit_clip), dropping it removes it.
struct PendingClip {
    std::filesystem::path path;
    PendingFile file;
    float secs = 0.0f;  // seconds
};

// The clip for an output path: `out` with its extension replaced by "wav", added when its file
// name has none ("narration-3" gives "narration-3.wav", "talk.mp3" gives "talk.wav").
std::filesystem::path narration_clip_path(const std::filesystem::path& out);

// The text file the model runner reads: the clip's path with the extension "txt".
std::filesystem::path narration_text_path(const std::filesystem::path& clip);

// One way of speaking a narration: writes a WAV file at the path it is given, or says why not.
using ClipWriter =
    std::function<std::expected<void, std::string>(const std::filesystem::path& file)>;

// Writes the clip whole or not at all. `write` gets a new temporary name beside the clip, ending
// in ".wav" and unique to this call; once the file there is measured (clip_length) it is renamed
// over the clip. A writer that fails (its message is given unchanged), a file that can't be
// measured ("The voice file couldn't be read.") or a rename that fails (the system's words)
// removes the temporary file and leaves the old clip as it was. So a failed or stopped recording
// keeps the item's last clip, and two calls for the same clip never mix their bytes: the last
// rename wins. A clip that is a link has the file it names replaced.
std::expected<NarrationClip, std::string> write_narration_clip(const std::filesystem::path& clip,
                                                               const ClipWriter& write);

// The same up to the rename, which is left to the caller.
std::expected<PendingClip, std::string> write_pending_clip(const std::filesystem::path& clip,
                                                           const ClipWriter& write);

// Renames the clip over its path; a rename that fails gives the system's words and keeps the old
// clip.
std::expected<NarrationClip, std::string> commit_clip(PendingClip clip);

}  // namespace tav
