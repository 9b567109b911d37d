#include <cstddef>
#include <system_error>
#include <utility>

#include <fmt/core.h>

#include "export/frame_folder.h"
#include "export/output_names.h"
#include "export/video_sink_p.h"
#include "gfx/png.h"

namespace tav {
namespace {

class PngFramesSink final : public VideoSink {
  public:
    explicit PngFramesSink(std::filesystem::path out) : out_(std::move(out)) {}

    std::expected<void, std::string> write_frame(Frame& frame) override {
        ++count_;
        std::size_t bytes = 0;
        if (__builtin_mul_overflow(std::size_t{frame.width} * 4, std::size_t{frame.height},
                                   &bytes) ||
            bytes > frame.pixels.size()) {
            return std::unexpected(std::string("Bad frame size"));
        }
        return gfx::write_png(out_ / frame_file_name(count_), frame.width, frame.height,
                              std::span(frame.pixels).first(bytes));
    }

    // Only a whole export takes the earlier pictures past its own away; a cancelled or failed one
    // leaves them, as the folder is then not one export's anyway.
    ExportOutcome finish() override {
        if (std::expected<void, std::string> removed = remove_frames_after(out_, count_);
            !removed) {
            return export_failed(std::move(removed.error()));
        }
        return export_saved(out_);
    }
    ExportOutcome cancel() override { return export_cancelled(); }

  private:
    std::filesystem::path out_;
    uint32_t count_ = 0;
};

}  // namespace

std::expected<std::unique_ptr<VideoSink>, std::string> png_frames_sink(std::filesystem::path out) {
    std::error_code error;
    std::filesystem::create_directories(out, error);
    if (error) {
        return std::unexpected(
            fmt::format("Couldn't create the folder {}: {}.", out.string(), error.message()));
    }
    return std::make_unique<PngFramesSink>(std::move(out));
}

}  // namespace tav
