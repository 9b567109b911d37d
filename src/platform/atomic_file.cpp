#include "platform/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include <fmt/core.h>

#include "base/try.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

// The kernel's own limit on the links followed in one lookup.
constexpr int most_links = 40;
// Random names that may clash with an existing file before `begin` gives up.
constexpr int name_attempts = 100;
constexpr std::string_view temporary_marker = ".tmp-";
constexpr std::size_t random_digits = 16;
constexpr auto sweep_interval = std::chrono::minutes(1);

struct ResolvedTarget {
    fs::path path;
    std::optional<mode_t> old_mode;  // the permissions of the regular file there now
};

// Why a new file can't be renamed over what stands at a path, by its lstat mode, 0 when it can: a
// folder can't be replaced, and a device, a FIFO or a socket must not be. A link is for the
// caller to follow or replace.
int replace_refusal(mode_t mode) {
    if (S_ISREG(mode) || S_ISLNK(mode)) return 0;
    return S_ISDIR(mode) ? EISDIR : not_regular_file;
}

// The path that is replaced: links followed one at a time, each relative one from its own
// folder, so that a dangling link gives the file it would name.
std::expected<ResolvedTarget, int> resolve_target(fs::path path, LinkTarget links) {
    for (int followed = 0;; ++followed) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT) return ResolvedTarget{std::move(path), std::nullopt};
            return std::unexpected(errno);
        }
        if (const int refusal = replace_refusal(info.st_mode)) return std::unexpected(refusal);
        if (!S_ISLNK(info.st_mode)) return ResolvedTarget{std::move(path), info.st_mode & 0777};
        if (links == LinkTarget::replace) return ResolvedTarget{std::move(path), std::nullopt};
        if (followed == most_links) return std::unexpected(ELOOP);
        std::error_code error;
        fs::path next = fs::read_symlink(path, error);
        if (error) return std::unexpected(error.value());
        path = next.is_absolute() ? std::move(next) : path.parent_path() / next;
    }
}

fs::path folder_of(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

bool is_lower_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The process id of a name of the temporary pattern `.NAME.tmp-PID-RAND` (or with `.EXT` after
// it), as written there.
std::optional<std::string_view> temporary_writer(std::string_view name) {
    const std::size_t marker = name.rfind(temporary_marker);
    // A leading dot and a NAME of at least one character.
    if (!name.starts_with('.') || marker == std::string_view::npos || marker < 2) {
        return std::nullopt;
    }
    const std::string_view rest = name.substr(marker + temporary_marker.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::string_view random = rest.substr(dash + 1, random_digits);
    const std::string_view after = rest.substr(std::min(rest.size(), dash + 1 + random_digits));
    if (random.size() != random_digits || !std::ranges::all_of(random, is_lower_hex) ||
        !(after.empty() || after.starts_with('.'))) {
        return std::nullopt;
    }
    return rest.substr(0, dash);
}

// Removes the dead writers' temporaries of a folder when this run first writes there, and again
// once a minute has passed since, for a long-running service: a folder written file after file
// (an export's frames) is not read again for each one.
void sweep_folder_now_and_then(const fs::path& folder) {
    static std::mutex lock;
    static std::map<fs::path, std::chrono::steady_clock::time_point> swept;
    const auto now = std::chrono::steady_clock::now();
    {
        const std::lock_guard hold(lock);
        const auto [at, first] = swept.try_emplace(folder, now);
        if (!first && now - at->second < sweep_interval) return;
        at->second = now;
    }
    remove_dead_temporaries(folder);
}

// The temporaries of the PendingFiles that are neither committed nor dropped.
struct OpenTemporaries {
    std::mutex lock;
    std::set<fs::path> paths;
};

OpenTemporaries& open_temporaries() {
    static OpenTemporaries open;
    return open;
}

void note_open_temporary(const fs::path& temp) {
    OpenTemporaries& open = open_temporaries();
    const std::lock_guard hold(open.lock);
    open.paths.insert(temp);
}

void forget_open_temporary(const fs::path& temp) {
    OpenTemporaries& open = open_temporaries();
    const std::lock_guard hold(open.lock);
    open.paths.erase(temp);
}

}  // namespace

fs::path temporary_name_beside(const fs::path& target, std::string_view extension) {
    std::uint64_t random_bits;
    arc4random_buf(&random_bits, sizeof random_bits);
    return target.parent_path() / fmt::format(".{}{}{}-{:0{}x}{}", target.filename().string(),
                                              temporary_marker, getpid(), random_bits,
                                              random_digits, extension);
}

std::expected<PendingFile, int> PendingFile::begin(const fs::path& target, mode_t mode,
                                                   LinkTarget links, TempName naming) {
    ResolvedTarget resolved = TAV_TRY(resolve_target(target, links));
    const fs::path name = resolved.path.filename();
    if (name.empty()) return std::unexpected(EISDIR);
    const fs::path folder = resolved.path.parent_path();
    const std::string extension =
        naming == TempName::same_extension ? name.extension().string() : std::string();
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        fs::path temp = temporary_name_beside(resolved.path, extension);
        UniqueFd fd(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (!fd) {
            if (errno == EEXIST) continue;
            return std::unexpected(errno);
        }
        PendingFile file(std::move(resolved.path), std::move(temp), std::move(fd));
        note_open_temporary(file.temp_path());
        sweep_folder_now_and_then(folder_of(file.temp_path()));
        // fchmod, unlike open's mode, is not cut by the umask: the old permissions come back
        // exactly.
        if (resolved.old_mode && fchmod(file.fd(), *resolved.old_mode) != 0) {
            const int error = errno;
            return std::unexpected(error);
        }
        return file;
    }
    return std::unexpected(EEXIST);
}

std::expected<fs::path, int> followed_target(const fs::path& target) {
    ResolvedTarget resolved = TAV_TRY(resolve_target(target, LinkTarget::follow));
    return std::move(resolved.path);
}

int target_refusal(const fs::path& target) {
    const std::expected<ResolvedTarget, int> resolved = resolve_target(target, LinkTarget::follow);
    return resolved ? 0 : resolved.error();
}

PendingFile::PendingFile(PendingFile&& other) noexcept
    : target_(std::move(other.target_)),
      temp_(std::exchange(other.temp_, {})),
      fd_(std::move(other.fd_)),
      committed_(other.committed_) {}

PendingFile::~PendingFile() {
    if (!committed_ && !temp_.empty()) {
        unlink(temp_.c_str());
        forget_open_temporary(temp_);
    }
}

std::expected<void, int> PendingFile::commit() {
    if (fd_ && fsync(fd_.get()) != 0) return std::unexpected(errno);
    // What stands at the target now, which may have changed since `begin`.
    struct stat info;
    if (lstat(target_.c_str(), &info) == 0) {
        if (const int refusal = replace_refusal(info.st_mode)) return std::unexpected(refusal);
    }
    if (rename(temp_.c_str(), target_.c_str()) != 0) return std::unexpected(errno);
    committed_ = true;
    forget_open_temporary(temp_);
    // Makes the rename itself durable.
    if (!sync_folder(folder_of(target_))) return std::unexpected(errno);
    return {};
}

std::expected<void, std::string> write_file_atomic(const fs::path& target, std::string_view bytes) {
    if (const std::expected<void, int> written = write_file_atomic_errno(target, bytes); !written) {
        return std::unexpected(
            fmt::format("Couldn't save {}: {}.", target.string(), errno_text(written.error())));
    }
    return {};
}

std::expected<void, int> write_file_atomic_errno(const fs::path& target, std::string_view bytes) {
    TAV_TRY(write_file_atomic_stamped(target, bytes));
    return {};
}

std::expected<FileStamp, int> write_file_atomic_stamped(const fs::path& target,
                                                        std::string_view bytes) {
    PendingFile file = TAV_TRY(PendingFile::begin(target));
    if (!write_all(file.fd(), bytes)) return std::unexpected(errno);
    struct stat info;
    if (fstat(file.fd(), &info) != 0) return std::unexpected(errno);
    TAV_TRY(file.commit());
    // A rename keeps the file's inode and modification time.
    return file_stamp_of(info);
}

bool is_dead_process_leftover(std::string_view pid_text, const struct stat& info) {
    pid_t pid = 0;
    const char* end = pid_text.data() + pid_text.size();
    const auto [stop, error] = std::from_chars(pid_text.data(), end, pid);
    // 0 and negative ids name process groups for kill().
    if (error != std::errc() || stop != end || pid <= 0 ||
        !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
        return false;
    }
    return kill(pid, 0) == -1 && errno == ESRCH;
}

void remove_dead_temporaries(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return;
    for (auto it = entries; it != fs::directory_iterator(); it.increment(error)) {
        if (error) return;
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        const std::optional<std::string_view> pid = temporary_writer(name);
        struct stat info;
        if (pid && lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            is_dead_process_leftover(*pid, info)) {
            unlink(path.c_str());
        }
    }
}

void remove_open_temporaries() {
    OpenTemporaries& open = open_temporaries();
    const std::lock_guard hold(open.lock);
    for (const fs::path& temp : open.paths)
        unlink(temp.c_str());
    open.paths.clear();
}

}  // namespace tav
