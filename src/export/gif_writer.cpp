/*
 * Feeds frames of palette indices to giflib and gathers the bytes it emits into blocks of about 64
 * KiB for the caller's descriptor. giflib hands each piece to gather, which appends it to the
 * pending bytes, and flush writes those out. The errno of a failed write stays in GifOutput, where
 * gif_error finds it. The order is open, then frames, then close, which sends the last partial
 * block.
 */
#include "export/gif_writer_p.h"

#include <gif_lib.h>

#include <cerrno>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "platform/errno_text.h"
#include "platform/file_io.h"

namespace tav {

// giflib's file and where its bytes go: gathered here, written in blocks.
struct GifOutput {
    int fd = -1;
    GifFileType* gif = nullptr;
    std::vector<GifByteType> pending;
    int write_error = 0;  // errno of a failed write

    // Reached with an open giflib file when open fails half way or a writer is dropped without
    // close. EGifCloseFile still emits a trailer through gather, which works because pending
    // outlives the destructor's body.
    ~GifOutput() {
        if (gif != nullptr) EGifCloseFile(gif, nullptr);
    }
};

namespace {

constexpr std::size_t gather_bytes = 1 << 16;

bool flush(GifOutput& out) {
    if (out.pending.empty()) return true;
    const std::string_view bytes(reinterpret_cast<const char*>(out.pending.data()),
                                 out.pending.size());
    out.pending.clear();
    if (write_all(out.fd, bytes)) return true;
    out.write_error = errno;
    return false;
}

// giflib's write callback: returning fewer bytes than `size` tells it that the write failed. After
// one failed write everything later is refused too, so no bytes follow a gap in the file.
int gather(GifFileType* gif, const GifByteType* bytes, int size) {
    auto& out = *static_cast<GifOutput*>(gif->UserData);
    if (out.write_error != 0) return 0;
    out.pending.insert(out.pending.end(), bytes, bytes + size);
    if (out.pending.size() >= gather_bytes && !flush(out)) return 0;
    return size;
}

// giflib knows only that its callback failed, so a stored errno takes precedence over its code as
// the more exact reason.
std::string gif_error(const GifOutput& out, int code) {
    if (out.write_error != 0) {
        return fmt::format("Couldn't write the GIF: {}.", errno_text(out.write_error));
    }
    const char* text = GifErrorString(code);
    return fmt::format("The GIF encoder failed: {}.", text != nullptr ? text : "unknown error");
}

}  // namespace

GifWriter::GifWriter(std::unique_ptr<GifOutput> output, int transparent)
    : output_(std::move(output)), transparent_(transparent) {}
GifWriter::GifWriter(GifWriter&&) noexcept = default;
GifWriter::~GifWriter() = default;

std::expected<GifWriter, std::string> GifWriter::open(int fd, uint16_t width, uint16_t height,
                                                      std::span<const uint8_t, 768> palette,
                                                      int transparent) {
    auto output = std::make_unique<GifOutput>();
    output->fd = fd;
    // A flush happens at 65536 bytes, so at most 65535 are pending before an append. A GIF
    // sub-block adds up to 256 with its length byte, giving 65791, which fits without
    // reallocating.
    output->pending.reserve(gather_bytes + 256);
    int error = 0;
    // giflib keeps this address as UserData for gather, so the GifOutput must stay where it is. It
    // lives on the heap, and moving a GifWriter moves only the pointer to it.
    output->gif = EGifOpen(output.get(), gather, &error);
    if (output->gif == nullptr) return std::unexpected(gif_error(*output, error));
    GifFileType* gif = output->gif;
    // Has to precede EGifPutScreenDesc, which writes the version into the header. Graphic control
    // and application extensions belong to GIF89a.
    EGifSetGifVersion(gif, true);

    GifColorType colours[256];
    for (std::size_t i = 0; i < 256; ++i)
        colours[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    if (map == nullptr) return std::unexpected(gif_error(*output, E_GIF_ERR_NOT_ENOUGH_MEM));
    // giflib keeps a copy of the map.
    const int screen = EGifPutScreenDesc(gif, width, height, 8, 0, map);
    // Freed before the result is checked, so that the failing path releases it as well.
    GifFreeMapObject(map);
    if (screen == GIF_ERROR) return std::unexpected(gif_error(*output, gif->Error));

    // NETSCAPE2.0 with sub-block 1 and a loop count of 0: forever.
    const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    const GifByteType loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof application, application) == GIF_ERROR ||
        EGifPutExtensionBlock(gif, sizeof loop, loop) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif) == GIF_ERROR) {
        return std::unexpected(gif_error(*output, gif->Error));
    }
    return GifWriter(std::move(output), transparent < 0 ? NO_TRANSPARENT_COLOR : transparent);
}

std::expected<void, std::string> GifWriter::write_frame(std::span<const uint8_t> indices,
                                                        uint16_t delay) {
    // The screen size comes from giflib's own record, set by open from 16-bit values, so the casts
    // lose nothing.
    const GifFileType* gif = output_->gif;
    return write_frame(
        {0, 0, static_cast<uint16_t>(gif->SWidth), static_cast<uint16_t>(gif->SHeight)}, indices,
        delay);
}

std::expected<void, std::string> GifWriter::write_frame(GifRect rect,
                                                        std::span<const uint8_t> indices,
                                                        uint16_t delay) {
    GifOutput& out = *output_;
    GifFileType* gif = out.gif;
    // Widened before multiplying: 65535 × 65535 is 4294836225, more than a 32-bit int holds.
    const std::size_t pixels = std::size_t{rect.width} * rect.height;
    if (indices.size() < pixels) {
        return std::unexpected(
            fmt::format("The GIF encoder failed: a frame has {} pixels where the picture has {}.",
                        indices.size(), pixels));
    }
    // The 16-bit operands are promoted to int before they are added, so a left of 65535 and a
    // width of 10 make 65545 and are refused instead of wrapping round to 9.
    if (rect.left + rect.width > gif->SWidth || rect.top + rect.height > gif->SHeight) {
        return std::unexpected(
            fmt::format("The GIF encoder failed: a frame of {} × {} at {}, {} passes the screen.",
                        rect.width, rect.height, rect.left, rect.top));
    }
    // A graphic control block applies to the image that follows it, so it is written ahead of the
    // image descriptor. Keeping the earlier picture on screen is what lets transparent pixels show
    // what was there before.
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = delay;
    control.TransparentColor = transparent_;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_ERROR ||
        EGifPutImageDesc(gif, rect.left, rect.top, rect.width, rect.height, false, nullptr) ==
            GIF_ERROR) {
        return std::unexpected(gif_error(out, gif->Error));
    }
    // Row by row, as a whole screen's count may pass giflib's int. giflib reads the rows
    // without changing them.
    for (std::size_t at = 0; rect.width > 0 && at < pixels; at += rect.width) {
        auto* row = const_cast<GifPixelType*>(indices.data() + at);
        if (EGifPutLine(gif, row, rect.width) == GIF_ERROR) {
            return std::unexpected(gif_error(out, gif->Error));
        }
    }
    return {};
}

std::expected<void, std::string> GifWriter::close() {
    GifOutput& out = *output_;
    int error = 0;
    // The pointer is cleared as it is handed over, so ~GifOutput does not close the same file
    // again. No frame may be written after this, since write_frame reads through that pointer.
    const int closed = EGifCloseFile(std::exchange(out.gif, nullptr), &error);
    if (closed == GIF_ERROR) return std::unexpected(gif_error(out, error));
    // Closing only puts the trailer among the pending bytes, so what is left below the block size
    // is written here. If that fails, gif_error reports the errno flush stored and not the 0.
    if (!flush(out)) return std::unexpected(gif_error(out, 0));
    return {};
}

}  // namespace tav
