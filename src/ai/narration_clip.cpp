#include "ai/narration_clip.h"

#include <optional>
#include <utility>

#include "ai/clip_length.h"
#include "base/try.h"
#include "platform/atomic_file.h"
#include "platform/errno_text.h"

namespace tav {
namespace fs = std::filesystem;

fs::path narration_clip_path(const fs::path& out) {
    return fs::path(out).replace_extension("wav");
}

fs::path narration_text_path(const fs::path& clip) {
    return fs::path(clip).replace_extension("txt");
}

std::expected<PendingClip, std::string> write_pending_clip(const fs::path& clip,
                                                           const ClipWriter& write) {
    std::expected<PendingFile, int> pending =
        PendingFile::begin(clip, 0666, LinkTarget::follow, TempName::same_extension);
    if (!pending) return std::unexpected(errno_text(pending.error()));
    if (std::expected<void, std::string> written = write(pending->temp_path()); !written) {
        return std::unexpected(std::move(written.error()));
    }
    const std::optional<float> secs = clip_length(pending->temp_path());
    if (!secs) return std::unexpected("The voice file couldn't be read.");
    return PendingClip{clip, std::move(*pending), *secs};
}

std::expected<NarrationClip, std::string> commit_clip(PendingClip clip) {
    // Only the folder's sync can fail once the file is renamed, and then the clip is in place.
    if (const std::expected<void, int> committed = clip.file.commit();
        !committed && !clip.file.committed()) {
        return std::unexpected(errno_text(committed.error()));
    }
    return NarrationClip{std::move(clip.path), clip.secs};
}

std::expected<NarrationClip, std::string> write_narration_clip(const fs::path& clip,
                                                               const ClipWriter& write) {
    return commit_clip(TAV_TRY(write_pending_clip(clip, write)));
}

}  // namespace tav
