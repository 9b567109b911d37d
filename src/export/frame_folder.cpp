#include "export/frame_folder.h"

#include <optional>
#include <system_error>

#include <fmt/core.h>

#include "export/output_names.h"
#include "platform/errno_text.h"

namespace tav {
namespace fs = std::filesystem;

std::expected<std::vector<FrameFile>, std::string> list_frame_files(const fs::path& folder) {
    std::error_code error;
    std::vector<FrameFile> frames;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (const std::optional<uint32_t> number =
                frame_file_number(it->path().filename().string())) {
            frames.push_back({*number, it->path()});
        }
    }
    if (error) {
        return std::unexpected(fmt::format("Couldn't read the folder {}: {}.", folder.string(),
                                           errno_text(error.value())));
    }
    return frames;
}

}  // namespace tav
