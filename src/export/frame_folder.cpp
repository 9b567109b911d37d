/*
 * Finds the numbered pictures in an export folder by parsing each entry's name, and deletes those
 * past a given number. The removal works from the finished listing, so a folder that can't be read
 * fails before anything is deleted. A failure partway leaves the earlier removals done.
 */
#include "export/frame_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <system_error>

#include <fmt/core.h>

#include "base/try.h"
#include "export/output_names.h"
#include "platform/errno_text.h"

namespace tav {
namespace fs = std::filesystem;

std::expected<std::vector<FrameFile>, std::string> list_frame_files(const fs::path& folder) {
    std::error_code error;
    std::vector<FrameFile> frames;
    // A failed step ends the loop through `error`, and the check after it discards the partial
    // list.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (const std::optional<uint32_t> number =
                frame_file_number(it->path().filename().string())) {
            frames.push_back({*number, it->path()});
        }
    }
    if (error) {
        return std::unexpected(fmt::format("Couldn't read the folder {}: {}.", folder.string(),
                                           errno_text(error.value())));
    }
    return frames;
}

std::expected<void, std::string> remove_frames_after(const fs::path& folder, uint32_t last) {
    // Listed whole first: a folder read while entries go may skip others.
    const std::vector<FrameFile> frames = TAV_TRY(list_frame_files(folder));
    for (const FrameFile& frame : frames) {
        // lstat judges the link itself, so a link whose target is gone is still removed.
        struct stat info;
        if (frame.number <= last || lstat(frame.path.c_str(), &info) != 0 ||
            !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))) {
            continue;
        }
        // ENOENT means the picture went since the listing, which is the result wanted anyway.
        if (unlink(frame.path.c_str()) != 0 && errno != ENOENT) {
            return std::unexpected(fmt::format("Couldn't remove the earlier frame {}: {}.",
                                               frame.path.string(), errno_text(errno)));
        }
    }
    return {};
}

}  // namespace tav
