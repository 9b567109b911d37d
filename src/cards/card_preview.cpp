/*
 * Saves one frame of a card as a picture file. The card is rendered first, because its record
 * supplies the frame count and rate that turn a time into a frame number. That frame's file is
 * then read whole and written to the output path.
 */
#include "cards/card_preview.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <system_error>

#include <fmt/core.h>

#include "base/saturate.h"
#include "base/try.h"
#include "cards/card_renderer.h"
#include "platform/atomic_file.h"
#include "platform/descriptors.h"
#include "platform/errno_text.h"
#include "platform/file_io.h"
#include "render/card_frames.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

// With 751 frames at 25 a second, 1.5 s gives floor(37.5) = 37, and 40 s gives 1000, held to 750.
uint32_t preview_frame(const Baked& baked, std::optional<float> secs) {
    if (baked.frames == 0) return 0;
    // The test above keeps this subtraction from wrapping round at zero frames.
    const uint32_t last = baked.frames - 1;
    if (!secs) return last;
    // NaN and negative times saturate to frame 0.
    return std::min(saturate_cast<uint32_t>(std::floor(*secs * baked.fps)), last);
}

}  // namespace

std::expected<fs::path, std::string> save_card_preview(std::string_view key, const CardJob& job,
                                                       std::optional<float> secs,
                                                       const fs::path& output) {
    const Baked baked = TAV_TRY(render_card(job));
    auto fail = [](int error) {
        return std::unexpected(fmt::format("Couldn't save the picture: {}.", errno_text(error)));
    };
    const UniqueFd frame(
        open(card_frame_path(key, preview_frame(baked, secs)).c_str(), O_RDONLY | O_CLOEXEC));
    std::string bytes;
    // A failed open skips the read, so errno still holds the open's reason.
    if (!frame || !read_all(frame.get(), bytes)) return fail(errno);
    std::error_code ignored;
    // An error here is dropped because a missing folder makes the write below fail with a reason
    // of its own.
    fs::create_directories(output.parent_path(), ignored);
    if (const auto written = write_file_atomic_errno(output, bytes); !written) {
        return fail(written.error());
    }
    return output;
}

}  // namespace tav
