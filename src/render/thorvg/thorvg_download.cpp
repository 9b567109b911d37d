#include "render/thorvg/thorvg_download.h"

#include <fcntl.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

#include <fmt/core.h>

#include "base/try.h"
#include "platform/atomic_file.h"
#include "platform/curl.h"
#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/sha256.h"
#include "platform/unpack.h"
#include "render/thorvg/thorvg_download_service_p.h"
#include "render/thorvg/thorvg_locations.h"
#include "render/thorvg/thorvg_slot.h"
#include "render/thorvg/thorvg_wheel_p.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 2> python_names = {"python3", "python"};

std::expected<std::string, std::string> read_whole_file(const fs::path& path) {
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    std::string bytes;
    if (!fd || !read_all(fd.get(), bytes)) {
        return std::unexpected(
            fmt::format("Couldn't read {}: {}.", path.string(), errno_text(errno)));
    }
    return bytes;
}

bool unpack_wheel(const fs::path& archive, const fs::path& folder) {
    return unpack_with_python(python_names, archive, folder) ||
           run_unpacker({"unzip", "-oq", archive.string(), "-d", folder.string()});
}

std::expected<std::string, std::string> loaded_version() {
    return thorvg_version().value_or("");
}

}  // namespace

std::expected<std::string, std::string> download_thorvg() {
    // One download at a time: two would write the same files, and the second one waits to find
    // the engine the first one loaded instead of fetching it again.
    static std::mutex one_download;
    const std::lock_guard downloading(one_download);
    if (ensure_thorvg()) return loaded_version();

    const ThorvgDownloadService service = thorvg_download_service();
    const auto listing =
        run_curl(service.index_base, service.index_base + "/pypi/thorvg-python/json",
                 service.list_time, service.list_bytes, {});
    if (!listing) return std::unexpected("curl isn't available: " + listing.error());
    const WheelLink wheel = TAV_TRY(pick_thorvg_wheel(listing->output));

    const fs::path folder = thorvg_folder();
    TAV_TRY(ensure_private_dir(folder));
    const auto got =
        run_curl(service.index_base, wheel.url, service.wheel_time, service.wheel_bytes, {});
    if (!got) return std::unexpected("curl isn't available: " + got.error());
    if (got->exit_code != 0 || got->output_dropped > 0) {
        return std::unexpected(std::string("The ThorVG download failed."));
    }
    // Native code runs in this process: only the package the index vouches for is kept, checked
    // before anything of it reaches the disk.
    if (sha256_hex(got->output) != wheel.sha256) {
        return std::unexpected(
            std::string("The ThorVG download doesn't match the checksum PyPI published for it."));
    }
    const fs::path archive = folder / "thorvg.whl.zip";
    TAV_TRY(write_file_atomic(archive, got->output));

    const fs::path unpacked = folder / "unpacked";
    std::error_code ignored;  // an unpacker reports a folder it cannot write
    fs::create_directories(unpacked, ignored);
    if (!unpack_wheel(archive, unpacked)) {
        return std::unexpected(std::string("Couldn't unpack ThorVG (needs Python or unzip)."));
    }
    const std::optional<fs::path> library = engine_library_in(unpacked / "thorvg_python");
    if (!library) {
        return std::unexpected(std::string("The ThorVG download didn't contain the engine."));
    }
    // A new file under a temporary name, renamed into place: writing over a library that a
    // process has mapped would change the code under its feet.
    const std::string engine_bytes = TAV_TRY(read_whole_file(*library));
    TAV_TRY(write_file_atomic(folder / "libthorvg-1.so", engine_bytes));
    fs::remove(archive, ignored);

    if (!ensure_thorvg()) {
        return std::unexpected(std::string("ThorVG was downloaded but couldn't be started."));
    }
    return loaded_version();
}

}  // namespace tav
