/*
 * Loads a project in stages: open, read up to a size limit, check the encoding, parse. Each stage
 * returns its own error at once, so the parser only sees complete, valid UTF-8.
 */
#include "mcp/catalogue/project_reading.h"

#include <fcntl.h>

#include <cerrno>

#include <fmt/core.h>

#include "model/project_file.h"
#include "model/project_text.h"
#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"
#include "platform/unicode.h"

namespace tav {

std::expected<Project, std::string> read_project_file(std::string_view path) {
    auto cannot_read = [path](std::string_view why) {
        return std::unexpected(fmt::format("Can't read {}: {}", path, why));
    };
    // Opened without waiting: a FIFO without a writer reads as empty instead of blocking.
    const std::string name(path);
    const UniqueFd fd(open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) return cannot_read(os_error_text(errno));
    std::string text;
    // Cleared so that a failed read which leaves errno at 0 can be told apart: it is reported as
    // EFBIG, a file over the limit.
    errno = 0;
    if (!read_all_within(fd.get(), max_project_file_bytes, text)) {
        return cannot_read(os_error_text(errno == 0 ? EFBIG : errno));
    }
    // If making the text valid changes it, the original was not valid; the changed copy is
    // dropped, never parsed.
    if (to_valid_utf8(text) != text) return cannot_read("The file is not UTF-8 text");
    std::expected<Project, std::string> project = project_from_json(text);
    if (!project)
        return std::unexpected(fmt::format("Not a Tavrolin project: {}", project.error()));
    return project;
}

}  // namespace tav
