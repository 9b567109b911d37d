#include "gfx/font_definitions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "platform/errno_text.h"

namespace tav::gfx {

std::expected<std::shared_ptr<const FontData>, std::string> load_font_file(
    const std::filesystem::path& path) {
    auto fail = [&path](int error) {
        return std::unexpected(
            fmt::format("Couldn't read the font file {}: {}.", path.string(), errno_text(error)));
    };
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail(errno);
    auto data = std::make_shared<FontData>();
    unsigned char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            close(fd);
            return fail(error);
        }
        data->bytes.insert(data->bytes.end(), buffer, buffer + got);
    }
    close(fd);
    return data;
}

}  // namespace tav::gfx
