/*
 * Covers the way from the index's answer to the library file: choosing a wheel, extracting it
 * through a Python child and finding the engine among the extracted files. The three functions
 * share no state; download_thorvg calls them in that order and checks the digest between the first
 * two.
 */
#include "render/thorvg/thorvg_wheel_p.h"

#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/unpack.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

const std::string no_download = "No ThorVG download found for this computer.";

// The two tags may stand anywhere in the name: "a-manylinux_2_17_x86_64.whl" fits, while the same
// name with "aarch64" or "musllinux" doesn't.
bool is_linux_x86_64_wheel(std::string_view name) {
    return name.ends_with(".whl") && name.find("manylinux") != std::string_view::npos &&
           name.find("x86_64") != std::string_view::npos;
}

// The text member `key` of an object, or none.
const std::string* text_member(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    // The pointer leads into the parsed document and is valid only while that lives, so the texts
    // are copied into the WheelLink before returning.
    return found != object.end() && found->is_string() ? found->get_ptr<const std::string*>()
                                                       : nullptr;
}

}  // namespace

std::expected<WheelLink, std::string> pick_thorvg_wheel(std::string_view answer) {
    // With exceptions switched off, malformed text gives a discarded value instead of a throw.
    const nlohmann::json index = nlohmann::json::parse(answer, nullptr, false);
    if (index.is_discarded()) return std::unexpected(std::string("Couldn't reach PyPI."));
    // The order matters: a const object must not be indexed with a key it lacks.
    if (!index.is_object() || !index.contains("urls") || !index["urls"].is_array()) {
        return std::unexpected(no_download);
    }
    for (const nlohmann::json& file : index["urls"]) {
        if (!file.is_object()) continue;
        const std::string* name = text_member(file, "filename");
        // The first name that fits decides. If its url or digest is missing the pick fails, and
        // later elements aren't looked at.
        if (name == nullptr || !is_linux_x86_64_wheel(*name)) continue;
        const std::string* url = text_member(file, "url");
        const auto digests = file.find("digests");
        const std::string* sha256 = digests != file.end() && digests->is_object()
                                        ? text_member(*digests, "sha256")
                                        : nullptr;
        // Without its digest the wheel could not be checked: it is no download for us.
        if (url == nullptr || sha256 == nullptr) return std::unexpected(no_download);
        return WheelLink{*url, *sha256};
    }
    return std::unexpected(no_download);
}

bool unpack_with_python(std::span<const std::string_view> interpreters, const fs::path& archive,
                        const fs::path& folder) {
    for (const std::string_view interpreter : interpreters) {
        // Files left by a failed run stay in the folder; the next interpreter overwrites them.
        if (run_unpacker({std::string(interpreter), "-I", "-c", std::string(unzip_script),
                          archive.string(), folder.string()})) {
            return true;
        }
    }
    return false;
}

std::optional<fs::path> engine_library_in(const fs::path& folder) {
    // The last name in byte order, not in the listing's: the file system's order is arbitrary.
    std::optional<std::string> last;
    std::error_code error;
    // The error_code forms don't throw; a listing that breaks off ends the loop and keeps the best
    // name so far.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code status_error;
        if (!it->is_regular_file(status_error)) continue;
        std::string name = it->path().filename().string();
        // Of "libthorvg-1.so" and "libthorvg.so" the second wins, because '-' (0x2D) sorts before
        // '.' (0x2E).
        if (name.find("thorvg") != std::string::npos && name.find(".so") != std::string::npos &&
            (!last || name > *last)) {
            last = std::move(name);
        }
    }
    if (!last) return std::nullopt;
    return folder / *last;
}

}  // namespace tav
