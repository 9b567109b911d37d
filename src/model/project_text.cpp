/*
 * Loads a project file in stages, with the cheap checks first: the file's type and size, its first
 * bytes, the rest of the text, its encoding, the JSON, and last the media paths. read_project_text
 * works on an open descriptor and gives refusals without a file name; read_project_file turns them
 * into full sentences.
 */
#include "model/project_text.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include <fmt/core.h>

#include "model/media_references.h"
#include "model/project_file.h"
#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"
#include "platform/sha256.h"
#include "platform/unicode.h"

namespace tav {
namespace {

constexpr std::size_t start_bytes = 4096;
constexpr std::string_view json_space = " \n\t\r";

ProjectRefusal unreadable(std::string why) {
    return {.kind = ProjectRefusal::Kind::cannot_read, .why = std::move(why)};
}

std::unexpected<ProjectRefusal> cannot_read(int error) {
    return std::unexpected(unreadable(os_error_text(error)));
}

}  // namespace

std::expected<std::string, ProjectRefusal> read_project_text(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return cannot_read(errno);
    if (S_ISDIR(info.st_mode)) return cannot_read(EISDIR);
    if (!S_ISREG(info.st_mode)) return cannot_read(not_regular_file);
    // A file of exactly the limit, 268435456 bytes, still passes.
    if (static_cast<std::uint64_t>(info.st_size) > max_project_file_bytes)
        return cannot_read(EFBIG);
    std::string text;
    if (!read_up_to(fd, start_bytes, text)) return cannot_read(errno);
    // No such byte means the start is empty or all white space; reading then goes on and leaves
    // the verdict to the JSON reader.
    const std::size_t first = text.find_first_not_of(json_space);
    if (first != std::string::npos && text[first] != '{' && text[first] != '[') {
        // The JSON reader stops at that first byte, so the start alone gives its sentence.
        return std::unexpected(ProjectRefusal{.kind = ProjectRefusal::Kind::not_a_project,
                                              .why = project_from_json(text).error()});
    }
    text.reserve(static_cast<std::size_t>(info.st_size));
    // Cleared first so that a failure which leaves it at 0 can be told from a system error: that
    // one is reported as a file too large, and an old errno would otherwise be blamed.
    errno = 0;
    if (!read_all_within(fd, max_project_file_bytes, text)) {
        return cannot_read(errno == 0 ? EFBIG : errno);
    }
    return text;
}

std::expected<ProjectFileRead, std::string> read_project_file(const std::filesystem::path& path) {
    // A failed read names the path, a text that is no project does not.
    const auto refused = [&path](const ProjectRefusal& refusal) {
        if (refusal.kind == ProjectRefusal::Kind::not_a_project)
            return std::unexpected(fmt::format("Not a Tavrolin project: {}", refusal.why));
        return std::unexpected(fmt::format("Can't read {}: {}", path.string(), refusal.why));
    };
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!fd || fstat(fd.get(), &info) != 0) return refused(unreadable(os_error_text(errno)));
    std::expected<std::string, ProjectRefusal> text = read_project_text(fd.get());
    if (!text) return refused(text.error());
    // If the conversion to valid UTF-8 changes anything, the bytes were not valid to begin with.
    if (to_valid_utf8(*text) != *text) {
        return refused(unreadable("The file is not UTF-8 text"));
    }
    std::expected<Project, std::string> project = project_from_json(*text);
    if (!project)
        return refused({.kind = ProjectRefusal::Kind::not_a_project, .why = project.error()});
    // Changes the project but not `text`, so the hash below remains that of the bytes read.
    resolve_media_references(*project, path);
    return ProjectFileRead{
        .project = std::move(*project), .stamp = file_stamp_of(info), .sha256 = sha256_hex(*text)};
}

}  // namespace tav
