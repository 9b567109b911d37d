#include "export/output_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/core.h>

#include "base/try.h"
#include "export/frame_folder.h"
#include "export/picture_file.h"
#include "platform/atomic_file.h"
#include "platform/errno_text.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

fs::path folder_or_here(const fs::path& folder) {
    return folder.empty() ? fs::path(".") : folder;
}

// Why `folder` could not be made with its missing parents and then take new entries, as an
// errno value, 0 when it can: the nearest part of the path that exists must be a folder this
// process may add to.
int folder_refusal(const fs::path& folder) {
    fs::path at = folder_or_here(folder);
    for (;;) {
        struct stat info;
        if (stat(at.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) return ENOTDIR;
            return faccessat(AT_FDCWD, at.c_str(), W_OK | X_OK, AT_EACCESS) == 0 ? 0 : errno;
        }
        if (errno != ENOENT) return errno;
        const fs::path parent = folder_or_here(at.parent_path());
        if (parent == at) return ENOENT;
        at = parent;
    }
}

// Why no file could be written at `file`, as an errno value or not_regular_file, 0 when one can:
// a new file is made beside it as the writers make theirs (links followed), then removed.
int file_refusal(const fs::path& file) {
    const std::expected<PendingFile, int> trial = PendingFile::begin(file);
    return trial ? 0 : trial.error();
}

std::expected<void, std::string> refused(std::string_view what, const fs::path& path, int error) {
    return std::unexpected(
        fmt::format("Couldn't create the {} {}: {}.", what, path.string(), errno_text(error)));
}

// The pictures 1 to `frames` already in the folder, when it is there, must each be a file that a
// picture can replace.
std::expected<void, std::string> check_frame_files(const fs::path& folder, uint32_t frames) {
    std::error_code ignored;
    if (!fs::is_directory(folder, ignored)) return {};
    const std::vector<FrameFile> present = TAV_TRY(list_frame_files(folder));
    for (const FrameFile& frame : present) {
        if (frame.number > frames) continue;
        if (const int error = target_refusal(frame.path)) return refused("file", frame.path, error);
    }
    return {};
}

}  // namespace

std::expected<void, std::string> check_export_output(const fs::path& out, OutputKind kind,
                                                     uint32_t frames) {
    if (kind == OutputKind::Frames) {
        if (const int error = folder_refusal(out)) return refused("folder", out, error);
        return check_frame_files(out, frames);
    }
    if (const int error = file_refusal(out)) return refused("file", out, error);
    return {};
}

std::expected<void, std::string> check_still_output(const fs::path& out) {
    TAV_TRY(picture_format_to_save(out));
    const fs::path folder = out.parent_path();
    std::error_code ignored;
    if (!folder.empty() && !fs::is_directory(folder, ignored)) {
        // Made when the still is saved, so it must be possible to make.
        if (const int error = folder_refusal(folder)) return refused("folder", folder, error);
        return {};
    }
    if (const int error = file_refusal(out)) return refused("file", out, error);
    return {};
}

}  // namespace tav
