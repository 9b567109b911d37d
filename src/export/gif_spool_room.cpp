#include "export/gif_spool_room.h"

#include <fmt/core.h>

#include "export/frame_spool_p.h"

namespace tav {
namespace {

double gigabytes(uint64_t bytes) {
    return static_cast<double>(bytes) / static_cast<double>(uint64_t{1} << 30);
}

}  // namespace

std::optional<std::string> gif_spool_shortfall(uint64_t needed, uint64_t free) {
    if (needed <= free) return std::nullopt;
    return fmt::format(
        "This GIF needs {:.1f} GB of free disk space for its frames while it is made; {:.1f} GB "
        "is free. Make it shorter, or free some space.",
        gigabytes(needed), gigabytes(free));
}

std::optional<std::string> gif_spool_room_message(OutputKind kind, const std::filesystem::path& out,
                                                  uint32_t frames, FrameSize size) {
    if (kind != OutputKind::Gif) return std::nullopt;
    // The spool itself says where its frames would go; it leaves nothing behind when dropped.
    const std::expected<FrameSpool, std::string> spool = FrameSpool::open(out.parent_path());
    if (!spool) return std::nullopt;
    const std::optional<uint64_t> free = spool->free_bytes();
    if (!free) return std::nullopt;
    // Frame sizes stay within 4320 × 7680, so this cannot pass 2^64.
    const uint64_t frame_bytes = uint64_t{size.width} * size.height * 4;
    return gif_spool_shortfall(uint64_t{frames} * frame_bytes, *free);
}

}  // namespace tav
