#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include <fmt/core.h>

#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"

namespace tav {
namespace fs = std::filesystem;

std::expected<void, std::string> write_file_atomic(const fs::path& target, std::string_view bytes) {
    auto fail = [&target](int error) {
        return std::unexpected(
            fmt::format("Couldn't save {}: {}.", target.string(), errno_text(error)));
    };
    const fs::path name = target.filename();
    if (name.empty()) return fail(EISDIR);
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::uint64_t random_bits;
    arc4random_buf(&random_bits, sizeof random_bits);
    const fs::path temp =
        folder / fmt::format(".{}.tmp-{}-{:016x}", name.string(), getpid(), random_bits);

    struct stat existing;
    const bool replacing = stat(target.c_str(), &existing) == 0;
    UniqueFd file(open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!file) return fail(errno);
    auto discard = [&](int error) {
        unlink(temp.c_str());
        return fail(error);
    };
    // fchmod, unlike open's mode, is not cut by the umask: the old permissions come back exactly.
    if (replacing && fchmod(file.get(), existing.st_mode & 0777) != 0) return discard(errno);
    if (!write_all(file.get(), bytes) || fsync(file.get()) != 0) return discard(errno);
    if (::close(file.release()) != 0) return discard(errno);
    if (rename(temp.c_str(), target.c_str()) != 0) return discard(errno);

    // Makes the rename itself durable. Should this fail, the new content is in place already.
    if (!sync_folder(folder)) return fail(errno);
    return {};
}

}  // namespace tav
