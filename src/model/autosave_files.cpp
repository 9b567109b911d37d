#include "model/autosave_files.h"

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

#include <fmt/core.h>

#include "model/data_folder.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"
#include "platform/folders.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view autosave_extension = ".tavrodoc";
constexpr auto recent_change = std::chrono::seconds(91);
constexpr int claim_attempts = 100;

// Whether the file changed between `recent_change` ago and now; unreadable or future times
// count as not recent.
bool changed_recently(const fs::path& path) {
    std::error_code error;
    const auto changed = fs::last_write_time(path, error);
    if (error) return false;
    const auto now = fs::file_time_type::clock::now();
    return changed <= now && now - changed <= recent_change;
}

// The whole file, when it is a regular file that no process holds.
std::optional<std::string> read_unheld_file(const fs::path& path) {
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat info;
    if (!fd || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    if (flock(fd.get(), LOCK_SH | LOCK_NB) != 0) return std::nullopt;
    std::string bytes;
    if (!read_all(fd.get(), bytes)) return std::nullopt;
    return bytes;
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
    const std::expected<std::string, std::string> text = autosave_to_json(record);
    if (!text) return std::unexpected(text.error());
    fs::path temp = claim.path;
    temp.replace_extension("tmp");
    auto fail = [&](int error) {
        return std::unexpected(fmt::format("Couldn't write the autosave file {}: {}.",
                                           claim.path.string(), errno_text(error)));
    };
    // The temporary file is ours alone: its name follows the claimed one.
    UniqueFd file(open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file) return fail(errno);
    auto discard = [&](int error) {
        unlink(temp.c_str());
        return fail(error);
    };
    // Locked before it takes the autosave's name, so the name is never free for others.
    if (flock(file.get(), LOCK_EX | LOCK_NB) != 0) return discard(errno);
    if (!write_all(file.get(), *text) || fsync(file.get()) != 0) return discard(errno);
    if (rename(temp.c_str(), claim.path.c_str()) != 0) return discard(errno);
    claim.lock = std::move(file);
    sync_folder(claim.path.parent_path());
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
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return found;
    for (auto it = entries; it != fs::directory_iterator(); it.increment(error)) {
        if (error) break;
        const fs::path& path = it->path();
        if (path.extension() != autosave_extension || path == own_path) continue;
        if (changed_recently(path)) continue;
        const std::optional<std::string> text = read_unheld_file(path);
        if (!text) continue;
        std::expected<Autosave, std::string> record = autosave_from_json(*text);
        if (!record) continue;
        found.push_back({path, std::move(*record)});
    }
    std::ranges::stable_sort(found, [](const RecoverableAutosave& a, const RecoverableAutosave& b) {
        return a.record.saved_at > b.record.saved_at;
    });
    return found;
}

}  // namespace tav
