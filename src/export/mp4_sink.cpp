#include <algorithm>
#include <charconv>
#include <chrono>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "base/try.h"
#include "export/encode_video.h"
#include "export/mp4_boxes_p.h"
#include "export/soundtrack_pipe.h"
#include "export/video_sink_p.h"
#include "export/yuv420.h"
#include "platform/atomic_file.h"
#include "platform/errno_text.h"
#include "platform/unicode.h"

namespace tav {
namespace {

// How long ffmpeg may take to end by itself after SIGTERM once it has failed.
constexpr std::chrono::milliseconds failed_ffmpeg_grace{1000};
// Frames ffmpeg may read in place at a time; more are copied into its input.
constexpr std::size_t max_lent_frames = encoder_held_frames - 1;
// The sound fades out over the video's last seconds.
constexpr float sound_fade_secs = 1.5f;
constexpr std::string_view stalled_text =
    "ffmpeg couldn't make the video. It stopped making progress and was ended.";
constexpr std::string_view no_video_text =
    "ffmpeg couldn't make the video. It ended without writing a playable video.";

// The shortest decimal text that reads back as the same 32-bit float, never with an exponent:
// "25", "12.5".
std::string plain_float(float value) {
    char text[64];  // the longest, 2^-149 written out, takes 47
    const char* end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
    return std::string(static_cast<const char*>(text), end);
}

// The last line of ffmpeg's error output: after the last line break, a final "\n" or "\r\n"
// starting no empty line; empty when the text is not UTF-8.
std::string_view last_line(std::string_view text) {
    if (to_valid_utf8(text) != text) return {};
    if (text.ends_with('\n')) {
        text.remove_suffix(1);
        if (text.ends_with('\r')) text.remove_suffix(1);
    }
    const std::size_t start = text.rfind('\n');
    return start == std::string_view::npos ? text : text.substr(start + 1);
}

class Mp4Sink final : public VideoSink {
  public:
    Mp4Sink(std::filesystem::path out, float fps, float length,
            std::optional<std::string> soundtrack, SoundtrackPipe* mixing, FrameReceiver& queue,
            std::chrono::milliseconds stall_limit)
        : out_(std::move(out)),
          fps_(fps),
          length_(length),
          soundtrack_(std::move(soundtrack)),
          mixing_(mixing),
          queue_(queue),
          patience_{.idle = stall_limit} {
        lent_.reserve(max_lent_frames);
        spare_.reserve(max_lent_frames + 1);
    }

    // Each frame is converted here into the encoder's own YUV 4:2:0, which ffmpeg would otherwise
    // convert on one of its threads, and its pixels go straight back to the drawers. The converted
    // frames go to ffmpeg without a copy where they can: ffmpeg then reads them from our memory,
    // which saves it waiting for copies into its small input pipe.
    std::expected<void, std::string> write_frame(Frame& frame) override {
        if (!ffmpeg_) TAV_TRY(start({frame.width, frame.height}));
        if (mixing_) TAV_TRY(take_up_soundtrack());
        FramePixels yuv = spare_yuv();
        yuv.resize(yuv420_size(frame.width, frame.height));
        rgba_to_yuv420(frame.pixels, frame.width, frame.height, yuv);
        queue_.recycle(std::move(frame.pixels));
        const std::span<const std::byte> bytes = std::as_bytes(std::span(yuv));
        const bool lend = lent_.size() < max_lent_frames;
        if (!(lend ? ffmpeg_->lend_input(bytes, patience_)
                   : ffmpeg_->write_input(bytes, patience_))) {
            return std::unexpected(end_failed_ffmpeg());
        }
        sent_ += bytes.size();
        if (lend) {
            lent_.push_back({std::move(yuv), sent_});
        } else {
            spare_.push_back(std::move(yuv));
        }
        return_read_frames();
        return {};
    }

    ExportOutcome finish(const PublishCheck& publish) override {
        if (sent_ == 0) {
            (void)cancel();
            return export_failed("No frames were recorded.");
        }
        ffmpeg_->close_input();
        const std::expected<std::optional<ChildExit>, std::string> exit =
            ffmpeg_->wait_until(patience_);
        if (!exit) return export_failed(exit.error());
        if (!*exit) return export_failed(end_failed_ffmpeg());
        if ((*exit)->exit_code != 0) return export_failed(ffmpeg_failure(*ffmpeg_));
        // An exit code of 0 alone proves nothing: the earlier video stays unless this one plays.
        if (!is_whole_mp4(file_->temp_path())) return export_failed(std::string(no_video_text));
        if (!may_publish(publish)) return cancel();
        if (const std::expected<void, int> done = file_->commit(); !done) {
            return export_failed(
                fmt::format("Couldn't save {}: {}.", out_.string(), errno_text(done.error())));
        }
        return export_saved(out_);
    }

    // The new video only ever lived under its temporary name: whatever is at `out` stays.
    ExportOutcome cancel() override {
        if (!ffmpeg_) return export_cancelled();
        ffmpeg_->kill();
        file_.reset();
        return export_cancelled();
    }

    FramePixels spare_yuv() {
        if (spare_.empty()) return {};
        FramePixels yuv = std::move(spare_.back());
        spare_.pop_back();
        return yuv;
    }

    // Ends ffmpeg and words its failure: showing no progress for too long, or its last error line.
    std::string end_failed_ffmpeg() {
        if (ChildProcess::Clock::now() - ffmpeg_->last_progress() < *patience_.idle) {
            return ffmpeg_failure(*ffmpeg_);
        }
        ffmpeg_->terminate(failed_ffmpeg_grace);
        return std::string(stalled_text);
    }

    void return_read_frames() {
        const uint64_t read = ffmpeg_->input_read();
        const auto unread =
            std::ranges::find_if(lent_, [read](const LentFrame& lent) { return lent.end > read; });
        for (auto it = lent_.begin(); it != unread; ++it)
            spare_.push_back(std::move(it->yuv));
        lent_.erase(lent_.begin(), unread);
    }

    // Makes the temporary file and starts ffmpeg into it, for frames of `size`.
    std::expected<void, std::string> start(FrameSize size) {
        std::expected<PendingFile, int> file =
            PendingFile::begin(out_, 0666, LinkTarget::follow, TempName::same_extension);
        if (!file) {
            return std::unexpected(fmt::format("Couldn't create the file {}: {}.", out_.string(),
                                               errno_text(file.error())));
        }
        file_.emplace(std::move(*file));
        size_ = size;
        return launch();
    }

  private:
    // A converted frame ffmpeg reads in place, and where it ends in ffmpeg's input.
    struct LentFrame {
        FramePixels yuv;
        uint64_t end = 0;
    };

    // ffmpeg, with the soundtrack's file or, while it is mixed, its pipe, whose reading end
    // ffmpeg alone then holds.
    std::expected<void, std::string> launch() {
        std::optional<std::string> soundtrack = soundtrack_;
        std::vector<int> handed;
        if (mixing_) {
            soundtrack = std::string(SoundtrackPipe::ffmpeg_input);
            handed.push_back(mixing_->reading_end());
        }
        ffmpeg_.emplace(TAV_TRY(ChildProcess::start(
            {.args = ffmpeg_video_arguments(size_.width, size_.height, fps_, length_, soundtrack,
                                            file_->temp_path()),
             .input = ChildInput::pipe,
             .output = ChildStdout::discarded,
             .errors = ChildErrors::tail,
             .handed = std::move(handed),
             .name = "ffmpeg"})));
        if (mixing_) mixing_->let_go_of_reading_end();
        return {};
    }

    // ffmpeg reads the soundtrack before any frame, so the first frame waits for the mix. When
    // there is none after all, ffmpeg, which has taken no input, is started again without sound.
    std::expected<void, std::string> take_up_soundtrack() {
        if (std::exchange(mixing_, nullptr)->wait_for_mix()) return {};
        ffmpeg_->kill();
        return launch();
    }

    std::filesystem::path out_;
    float fps_;
    float length_;
    std::optional<std::string> soundtrack_;
    // The soundtrack while it is mixed, until the first frame has waited for it.
    SoundtrackPipe* mixing_;
    FrameReceiver& queue_;
    FrameSize size_;
    // ffmpeg is given up on once it has taken no frame bytes and written no errors for a while.
    ChildDeadline patience_;
    uint64_t sent_ = 0;
    // Converted frames' buffers ffmpeg has done with, for the next frames.
    std::vector<FramePixels> spare_;
    // Declared before ffmpeg, so that ffmpeg has ended before they go: the file it writes under
    // its temporary name, which it could otherwise make again, and the frames it reads in place.
    std::optional<PendingFile> file_;
    std::vector<LentFrame> lent_;
    std::optional<ChildProcess> ffmpeg_;
};

}  // namespace

std::vector<std::string> ffmpeg_video_arguments(uint32_t width, uint32_t height, float fps,
                                                float length,
                                                const std::optional<std::string>& soundtrack,
                                                const std::filesystem::path& out) {
    std::vector<std::string> args = {"ffmpeg",    "-y",
                                     "-loglevel", "error",
                                     "-f",        "rawvideo",
                                     "-pix_fmt",  "yuv420p",
                                     "-s",        fmt::format("{}x{}", width, height),
                                     "-r",        plain_float(fps),
                                     "-i",        "-"};
    if (soundtrack) args.insert(args.end(), {"-i", *soundtrack});
    args.insert(args.end(), {"-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset", "medium", "-crf",
                             "18", "-tune", "animation"});
    // The frames come in BT.709 and the video range (rgba_to_yuv420), and are tagged so: HD
    // players take untagged video for BT.709, and BT.601 plays shifted there: the leaf green
    // (106, 191, 75) as about (100, 174, 70).
    args.insert(args.end(), {"-color_range", "tv", "-colorspace", "bt709", "-color_primaries",
                             "bt709", "-color_trc", "bt709"});
    if (soundtrack) {
        const float fade_start = std::max(length - sound_fade_secs, 0.0f);
        args.insert(args.end(), {"-map", "0:v", "-map", "1:a?", "-c:a", "aac", "-b:a", "192k",
                                 "-af", fmt::format("afade=t=out:st={:.2f}:d=1.5", fade_start)});
    }
    args.insert(args.end(),
                {"-t", fmt::format("{:.2f}", length), "-movflags", "+faststart", out.string()});
    return args;
}

std::string ffmpeg_failure(ChildProcess& ffmpeg) {
    ffmpeg.terminate(failed_ffmpeg_grace);
    const ChildOutput output = ffmpeg.take_output();
    return fmt::format("ffmpeg couldn't make the video. {}", last_line(output.error_tail));
}

std::expected<std::unique_ptr<VideoSink>, std::string> mp4_sink(
    std::filesystem::path out, float fps, float length, std::optional<std::string> soundtrack,
    const EncoderStart& start, FrameReceiver& queue, std::chrono::milliseconds stall_limit) {
    auto sink = std::make_unique<Mp4Sink>(std::move(out), fps, length, std::move(soundtrack),
                                          start.mixing, queue, stall_limit);
    if (start.size) TAV_TRY(sink->start(*start.size));
    return sink;
}

}  // namespace tav
