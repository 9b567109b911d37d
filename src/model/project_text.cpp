#include "model/project_text.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <string_view>

#include "platform/descriptors.h"
#include "platform/file_io.h"

namespace tav {
namespace {

constexpr std::size_t start_bytes = 4096;
constexpr std::string_view json_space = " \n\t\r";

}  // namespace

std::optional<std::string> read_project_text(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > max_project_file_bytes) {
        return std::nullopt;
    }
    std::string text;
    if (!read_up_to(fd, start_bytes, text)) return std::nullopt;
    const std::size_t first = text.find_first_not_of(json_space);
    if (first != std::string::npos && text[first] != '{' && text[first] != '[') {
        return std::nullopt;
    }
    text.reserve(static_cast<std::size_t>(info.st_size));
    if (!read_all_within(fd, max_project_file_bytes, text)) return std::nullopt;
    return text;
}

std::optional<std::string> read_project_text(const std::filesystem::path& path) {
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd) return std::nullopt;
    return read_project_text(fd.get());
}

}  // namespace tav
