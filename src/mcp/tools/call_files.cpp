#include "mcp/tools/call_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ranges>
#include <utility>

#include "base/try.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"
#include "platform/made_folders.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// Random names that may clash with an existing file before keeping gives up.
constexpr int name_attempts = 100;

// Keeps the file at `target` under a new temporary name beside it: a second link to it, so that
// the name never stands empty, or the file itself renamed where no link can be made (a file
// system without them). None when nothing stands there; what a file can't replace (a folder, a
// device) is refused as the commit would refuse it.
std::expected<std::optional<fs::path>, int> keep_aside(const fs::path& target) {
    struct stat info;
    if (lstat(target.c_str(), &info) != 0) {
        if (errno == ENOENT) return std::nullopt;
        return std::unexpected(errno);
    }
    if (S_ISDIR(info.st_mode)) return std::unexpected(EISDIR);
    if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return std::unexpected(not_regular_file);
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        const fs::path aside = temporary_name_beside(target);
        if (link(target.c_str(), aside.c_str()) == 0) return aside;
        if (errno == ENOENT) return std::nullopt;
        if (errno == EEXIST || lstat(aside.c_str(), &info) == 0) continue;
        if (rename(target.c_str(), aside.c_str()) != 0) return std::unexpected(errno);
        return aside;
    }
    return std::unexpected(EEXIST);
}

void put_back(const ReplacedFile& file) {
    if (file.kept) {
        // A rename between two names of one file (nothing was put over it) leaves both.
        (void)rename(file.kept->c_str(), file.target.c_str());
        (void)unlink(file.kept->c_str());
    } else {
        (void)unlink(file.target.c_str());
    }
    (void)sync_folder(file.target.parent_path());
}

// Keeps what stands at `target` for the call, once.
std::expected<void, std::string> keep_for_call(CallFiles& files, const fs::path& target) {
    if (std::ranges::find(files.replaced, target, &ReplacedFile::target) != files.replaced.end())
        return {};
    std::expected<std::optional<fs::path>, int> kept = keep_aside(target);
    if (!kept) return std::unexpected(os_error_text(kept.error()));
    files.replaced.push_back({target, std::move(*kept)});
    return {};
}

}  // namespace

std::expected<void, std::string> commit_pending_files(CallFiles& files) {
    for (PendingFile& file : files.pending) {
        TAV_TRY(keep_for_call(files, file.target()));
        // Only the folder's sync can fail once the file is renamed, and then it is in place.
        if (const std::expected<void, int> committed = file.commit();
            !committed && !file.committed()) {
            return std::unexpected(os_error_text(committed.error()));
        }
    }
    files.pending.clear();
    return {};
}

std::expected<void, std::string> keep_replaced_file(CallFiles& files, const fs::path& path) {
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return {};
    return keep_for_call(files, path);
}

void make_call_folder(CallFiles& files, const fs::path& folder) {
    if (std::expected<std::vector<fs::path>, std::error_code> made = make_folders(folder))
        files.made_folders.insert(files.made_folders.end(), made->begin(), made->end());
}

void settle_call_files(CallFiles& files, bool succeeded) {
    files.pending.clear();
    if (succeeded) {
        for (const ReplacedFile& file : files.replaced) {
            if (file.kept) (void)unlink(file.kept->c_str());
        }
    } else {
        for (const ReplacedFile& file : std::views::reverse(files.replaced))
            put_back(file);
        remove_made_folders(files.made_folders);
    }
    files.replaced.clear();
    files.made_folders.clear();
}

}  // namespace tav
