#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "export/encode_video.h"
#include "export/export_records.h"
#include "export/frame_queue.h"

namespace tav {

// One output kind's end of the frame queue. It takes the frames in order; then exactly one of
// `finish` and `cancel` ends it. `finish` asks `publish` once the output is whole, just before it
// takes its name, and ends as `cancel` does when told no. A sink done with a frame's pixels when
// `write_frame` returns leaves them in the frame; one that still needs them takes them and hands
// them back to the queue later. A failed frame ends the output with that failure; destroying the
// sink then leaves no unfinished file and no child process behind.
class VideoSink {
  public:
    virtual ~VideoSink() = default;
    virtual std::expected<void, std::string> write_frame(Frame& frame) = 0;
    virtual ExportOutcome finish(const PublishCheck& publish) = 0;
    virtual ExportOutcome cancel() = 0;
};

// ffmpeg fed through its standard input, started here when `start` gives the frames' size and
// else at the first frame (failing with the sentence to show); the frames' pixels go back to
// `queue` once ffmpeg has read them. ffmpeg is ended once it shows no progress for `stall_limit`
// (see encode_video).
std::expected<std::unique_ptr<VideoSink>, std::string> mp4_sink(
    std::filesystem::path out, float fps, float length, std::optional<std::string> soundtrack,
    const EncoderStart& start, FrameReceiver& queue, std::chrono::milliseconds stall_limit);

// An animated GIF, its palette learnt from the frames once they are all in.
std::unique_ptr<VideoSink> gif_sink(std::filesystem::path out, float fps);

// Numbered PNG pictures in the folder, which is made first with its missing parents (failing with
// the sentence to show). A few writer threads (no more than encoder_held_frames) encode the frames
// at once, each into a temporary file beside its picture's name; each frame's pixels go back to
// `queue` once its picture is written. Only a finished export gives the pictures their names, in
// the order of their numbers, and then removes the earlier pictures numbered past its own; a
// cancelled or failed one leaves the folder as it found it, removing its temporary files and the
// folders it made. A picture whose name can't be given ends the export with its failure, the
// pictures before it named.
std::expected<std::unique_ptr<VideoSink>, std::string> png_frames_sink(std::filesystem::path out,
                                                                       FrameReceiver& queue);

}  // namespace tav
