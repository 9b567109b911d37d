/*
 * Makes a GIF in two passes, because one palette serves the whole file and is written ahead of the
 * first frame. While recording, write_frame puts each frame's pixels in a spool on disk and feeds
 * them to the palette sampler. Encoding waits for finish, which learns the palette, reads the
 * spool back in order, passes the frames through the merger to the writer and then commits the
 * pending file.
 */
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "base/try.h"
#include "export/frame_spool_p.h"
#include "export/gif_frames_p.h"
#include "export/gif_palette.h"
#include "export/gif_writer_p.h"
#include "export/video_sink_p.h"
#include "platform/atomic_file.h"
#include "platform/errno_text.h"

namespace tav {
namespace {

class GifSink final : public VideoSink {
  public:
    GifSink(std::filesystem::path out, float fps) : out_(std::move(out)), fps_(fps) {}

    std::expected<void, std::string> write_frame(Frame& frame) override {
        // The first frame opens the spool and sets the GIF's size, so later frames need to have
        // that same size.
        if (!spool_) {
            spool_.emplace(TAV_TRY(FrameSpool::open(out_.parent_path())));
            width_ = static_cast<uint16_t>(frame.width);
            height_ = static_cast<uint16_t>(frame.height);
        }
        sampler_.add(frame.pixels);
        return spool_->append(frame.pixels);
    }

    ExportOutcome finish(const PublishCheck& publish) override {
        if (!spool_ || spool_->count() == 0) return export_failed("No frames were recorded.");
        std::expected<PendingFile, std::string> written = write_gif();
        if (!written) return export_failed(std::move(written.error()));
        // Asked once the whole GIF is written and just before the commit, so a refusal during the
        // encoding still stops the file from being published.
        if (!may_publish(publish)) return cancel();
        if (const std::expected<void, int> done = written->commit(); !done) {
            return export_failed(
                fmt::format("Couldn't save {}: {}.", out_.string(), errno_text(done.error())));
        }
        return export_saved(out_);
    }

    ExportOutcome cancel() override { return export_cancelled(); }

  private:
    // The whole GIF under its temporary name.
    std::expected<PendingFile, std::string> write_gif() {
        const FrameSpool& spool = *spool_;
        const std::size_t count = spool.count();
        const GifPalette palette = learn_gif_palette(sampler_.samples());
        // The palette is all that is needed from the samples, so they are dropped before the
        // encoding starts.
        sampler_ = {};

        std::expected<PendingFile, int> file = PendingFile::begin(out_);
        if (!file) {
            return std::unexpected(fmt::format("Couldn't create the file {}: {}.", out_.string(),
                                               errno_text(file.error())));
        }
        GifWriter writer = TAV_TRY(
            GifWriter::open(file->fd(), width_, height_, palette.rgb, gif_transparent_index));
        GifColourLookup lookup(palette);
        GifFrameMerger merger(gif_frame_delay(fps_), width_, height_);
        std::vector<uint8_t> pixels;
        for (std::size_t index = 0; index < count; ++index) {
            TAV_TRY(spool.read(index, pixels));
            TAV_TRY(merger.add(lookup, pixels, writer));
        }
        // The merger still needs an open stream for its flush, so this comes before close, which
        // writes the trailer and the last gathered bytes into the file handed back.
        TAV_TRY(merger.flush(writer));
        TAV_TRY(writer.close());
        return std::move(*file);
    }

    std::filesystem::path out_;
    float fps_;
    std::optional<FrameSpool> spool_;
    GifPaletteSampler sampler_;
    uint16_t width_ = 0;
    uint16_t height_ = 0;
};

}  // namespace

std::unique_ptr<VideoSink> gif_sink(std::filesystem::path out, float fps) {
    return std::make_unique<GifSink>(std::move(out), fps);
}

}  // namespace tav
