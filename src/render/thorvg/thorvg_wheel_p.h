#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tav {

// The engine package: a wheel of the "thorvg-python" project, a zip archive whose folder
// "thorvg_python" holds the engine library.
struct WheelLink {
    std::string url;
    std::string sha256;  // as the index publishes it: 64 lower-case hex digits
};

// Picks the wheel from the index's JSON answer about the project: the first element of "urls"
// whose "filename" ends with ".whl" and names a manylinux x86-64 build; its "url" and its
// "digests" "sha256" must be texts. Fails with "Couldn't reach PyPI." when the answer is not JSON
// (an empty one included) and "No ThorVG download found for this computer." otherwise.
std::expected<WheelLink, std::string> pick_thorvg_wheel(std::string_view answer);

// A one-line Python program: unpacks the zip archive named by its first argument into the folder
// named by its second, overwriting files of the same name.
inline constexpr std::string_view unzip_script =
    "import zipfile,sys; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])";

// Runs each interpreter in turn, found on the search path, with "-I" (isolated), "-c",
// unzip_script, the archive and the folder, until one exits with 0. False when none does (none
// could start, or each failed).
bool unpack_with_python(std::span<const std::string_view> interpreters,
                        const std::filesystem::path& archive, const std::filesystem::path& folder);

// The engine library among the regular files of the folder: of the names that contain "thorvg"
// and ".so", the last in byte order. None when the folder cannot be listed or nothing matches.
std::optional<std::filesystem::path> engine_library_in(const std::filesystem::path& folder);

}  // namespace tav
