/*
 * Names, places and checks the files of downloaded fonts. Both the writing and the looking up of a
 * download go through font_file_name, so a family leads to the same file each time.
 */
#include "render/fonts/font_files_p.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "model/data_folder.h"
#include "platform/descriptors.h"
#include "platform/folders.h"
#include "platform/unicode.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t smallest_font = 13;

}  // namespace

fs::path fonts_folder() {
    fs::path folder = data_dir() / "fonts";
    (void)ensure_private_dir(folder);
    return folder;
}

std::string font_file_name(std::string_view family) {
    std::string name = to_valid_utf8(family);
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes of multi-byte UTF-8 characters are 0x80 or higher and pass unchanged; "A/B"
        // becomes "A_B".
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f) c = '_';
    }
    return name + ".ttf";
}

fs::path downloaded_font_path(std::string_view family) {
    return data_dir() / "fonts" / font_file_name(family);
}

bool font_file_present(const fs::path& path) {
    struct stat info;
    // Any entry of that name counts, even an empty file, since the contents are not looked at.
    return stat(path.c_str(), &info) == 0;
}

bool is_accepted_font(std::span<const unsigned char> bytes) {
    static constexpr std::array<std::array<unsigned char, 4>, 3> tags = {{
        {0x00, 0x01, 0x00, 0x00},  // TrueType
        {'O', 'T', 'T', 'O'},      // OpenType with CFF outlines
        {'t', 'r', 'u', 'e'},      // Apple TrueType
    }};
    // Has to come first: the comparison below reads four bytes.
    if (bytes.size() < smallest_font) return false;
    return std::ranges::any_of(
        tags, [&bytes](const auto& tag) { return std::memcmp(bytes.data(), tag.data(), 4) == 0; });
}

}  // namespace tav
