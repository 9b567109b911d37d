#include "model/autosave_files.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string_view>
#include <system_error>

#include <fmt/core.h>

#include "base/try.h"
#include "model/data_folder.h"
#include "model/project_text.h"
#include "platform/atomic_file.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"
#include "platform/folders.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view autosave_extension = ".tavrodoc";
constexpr std::string_view old_temporary_extension = ".tmp";
constexpr auto recent_change = std::chrono::seconds(91);
constexpr int claim_attempts = 100;
constexpr int read_attempts = 3;

// Whether the file changed between `recent_change` ago and now; unreadable or future times
// count as not recent.
bool changed_recently(const fs::path& path) {
    std::error_code error;
    const auto changed = fs::last_write_time(path, error);
    if (error) return false;
    const auto now = fs::file_time_type::clock::now();
    return changed <= now && now - changed <= recent_change;
}

bool all_digits(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

// The process id in a name of the claim pattern, "<pid>" or "<pid>-<n>" and then `extension`.
std::optional<std::string_view> claim_pid(std::string_view name, std::string_view extension) {
    if (!name.ends_with(extension)) return std::nullopt;
    name.remove_suffix(extension.size());
    const std::size_t dash = name.find('-');
    const std::string_view pid = name.substr(0, dash);
    if (!all_digits(pid) ||
        (dash != std::string_view::npos && !all_digits(name.substr(dash + 1)))) {
        return std::nullopt;
    }
    return pid;
}

struct UnheldFile {
    std::string bytes;
    struct stat info;
};

// The file's text, read as a project file is, when it is a regular file that no process holds. A
// writer renames its new file, locked already, over the name and only then lets go of the old one:
// a reader that opened the old file just before may get its lock. So the file locked must still be
// the one the name points to; when it is not, the name is tried again.
std::optional<UnheldFile> read_unheld_file(const fs::path& path) {
    for (int attempt = 0; attempt < read_attempts; ++attempt) {
        // Not blocking: opening a FIFO would wait for a writer.
        UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
        UnheldFile file;
        struct stat named;
        if (!fd || fstat(fd.get(), &file.info) != 0 || !S_ISREG(file.info.st_mode)) {
            return std::nullopt;
        }
        if (flock(fd.get(), LOCK_SH | LOCK_NB) != 0) return std::nullopt;
        if (lstat(path.c_str(), &named) != 0) return std::nullopt;
        if (named.st_dev != file.info.st_dev || named.st_ino != file.info.st_ino) continue;
        std::expected<std::string, ProjectRefusal> text = read_project_text(fd.get());
        if (!text) return std::nullopt;
        file.bytes = std::move(*text);
        return file;
    }
    return std::nullopt;
}

}  // namespace

fs::path ensure_autosave_folder() {
    const fs::path folder = data_dir() / "autosave";
    (void)ensure_private_dir(folder);
    return folder;
}

fs::path autosave_path() {
    return ensure_autosave_folder() / fmt::format("{}{}", getpid(), autosave_extension);
}

std::expected<AutosaveClaim, std::string> claim_autosave_file(const fs::path& folder, pid_t pid) {
    for (int n = 1; n <= claim_attempts; ++n) {
        const std::string name = n == 1 ? fmt::format("{}{}", pid, autosave_extension)
                                        : fmt::format("{}-{}{}", pid, n, autosave_extension);
        AutosaveClaim claim{folder / name, UniqueFd()};
        claim.lock.reset(
            open(claim.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (!claim.lock) {
            if (errno == EEXIST) continue;
            return std::unexpected(fmt::format("Couldn't create the autosave file {}: {}.",
                                               claim.path.string(), errno_text(errno)));
        }
        if (flock(claim.lock.get(), LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            unlink(claim.path.c_str());
            return std::unexpected(fmt::format("Couldn't lock the autosave file {}: {}.",
                                               claim.path.string(), errno_text(error)));
        }
        return claim;
    }
    return std::unexpected(
        fmt::format("Couldn't find a free autosave file name in {}.", folder.string()));
}

std::expected<void, std::string> write_autosave(AutosaveClaim& claim, const Autosave& record) {
    const std::string text = TAV_TRY(autosave_to_json(record));
    auto fail = [&](int error) {
        return std::unexpected(fmt::format("Couldn't write the autosave file {}: {}.",
                                           claim.path.string(), errno_text(error)));
    };
    std::expected<PendingFile, int> file =
        PendingFile::begin(claim.path, 0600, LinkTarget::replace);
    if (!file) return fail(file.error());
    // Locked before it takes the autosave's name, so the name is never free for others.
    if (flock(file->fd(), LOCK_EX | LOCK_NB) != 0 || !write_all(file->fd(), text)) {
        return fail(errno);
    }
    const std::expected<void, int> done = file->commit();
    // Only the folder's sync fails after the rename: the record is in place then, and the new
    // file is the one to hold.
    if (!file->committed()) return fail(done.error());
    claim.lock = file->take_fd();
    return {};
}

void release_autosave(AutosaveClaim& claim) {
    if (!claim.lock) return;
    unlink(claim.path.c_str());
    claim.lock.reset();
}

std::vector<RecoverableAutosave> find_recoverable_autosaves(const fs::path& folder,
                                                            const fs::path& own_path) {
    std::vector<RecoverableAutosave> found;
    remove_dead_temporaries(folder);
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return found;
    for (auto it = entries; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        // Temporary files of earlier versions, named after the claim.
        if (const auto pid = claim_pid(name, old_temporary_extension)) {
            struct stat info;
            if (lstat(path.c_str(), &info) == 0 && is_dead_process_leftover(*pid, info)) {
                unlink(path.c_str());
            }
            continue;
        }
        if (path.extension() != autosave_extension || path == own_path) continue;
        if (changed_recently(path)) continue;
        const std::optional<UnheldFile> file = read_unheld_file(path);
        if (!file) continue;
        // A claim its editor never wrote into.
        if (const auto pid = claim_pid(name, autosave_extension);
            file->bytes.empty() && pid && is_dead_process_leftover(*pid, file->info)) {
            unlink(path.c_str());
            continue;
        }
        std::expected<Autosave, std::string> record = autosave_from_json(file->bytes);
        if (!record) continue;
        found.push_back({path, std::move(*record)});
    }
    std::ranges::stable_sort(found, [](const RecoverableAutosave& a, const RecoverableAutosave& b) {
        return a.record.saved_at > b.record.saved_at;
    });
    return found;
}

}  // namespace tav
