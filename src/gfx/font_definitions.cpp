/*
 * Loads a font file's raw bytes into shared, read-only memory without parsing them. Failures to
 * open, inspect or read it come back as a sentence.
 */
#include "gfx/font_definitions.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"

namespace tav::gfx {

std::expected<std::shared_ptr<const FontData>, std::string> load_font_file(
    const std::filesystem::path& path) {
    auto fail = [&path](int error) {
        return std::unexpected(
            fmt::format("Couldn't read the font file {}: {}.", path.string(), errno_text(error)));
    };
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) return fail(errno);
    struct stat info;
    // Asks the open descriptor, not the path, so the size checked belongs to the file that is
    // read.
    if (fstat(fd.get(), &info) != 0) return fail(errno);
    // The size counts only for regular files, as other kinds needn't report a useful one; exactly
    // 128 MiB still passes.
    if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) > max_font_file_bytes) {
        return std::unexpected(
            fmt::format("Couldn't read the font file {}: it is larger than {} MiB.", path.string(),
                        max_font_file_bytes >> 20));
    }
    std::string bytes;
    if (!read_all(fd.get(), bytes)) return fail(errno);
    auto data = std::make_shared<FontData>();
    data->bytes.assign(bytes.begin(), bytes.end());
    return data;
}

}  // namespace tav::gfx
