#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "export/export_records.h"
#include "export/frame_queue.h"
#include "export/offscreen_renderer.h"
#include "platform/child_process.h"

namespace tav {

// Frames an encoder may hold once it has taken them from the queue: PNG frames are held by as many
// writer threads. An MP4's frames go back as soon as they are converted; ffmpeg reads up to 4 of
// the converted ones in place from its input pipe (two are enough for frames larger than the pipe).
inline constexpr std::size_t encoder_held_frames = 5;

// How long ffmpeg may go without progress, taking none of its input and writing no errors, before
// it is ended and the export fails. Its longest quiet spell in a healthy run comes at the end: x264
// encodes its last ~50 held frames (about 20 s at 4K on two processors here), then +faststart
// rewrites the whole file; a slow two-processor machine takes a minute or two for a 4K video.
inline constexpr std::chrono::milliseconds ffmpeg_stall_limit = std::chrono::minutes(10);

class SoundtrackPipe;

// What an MP4's encoder can be told before its first frame.
struct EncoderStart {
    // The frames' size: ffmpeg then starts as the encoder opens, before the first frame is drawn,
    // and waits on its input; without it ffmpeg starts at the first frame, with that frame's size.
    std::optional<FrameSize> size = {};
    // The soundtrack while it is still being mixed, in place of a file: ffmpeg reads it from the
    // pipe, and the first frame goes to ffmpeg once the mix is made. Without a mix after all,
    // ffmpeg, which has read nothing yet, is started again without sound. It must outlive the
    // encoder.
    SoundtrackPipe* mixing = nullptr;
};

// The encoder thread's body: takes frames from the queue until Finish, Cancel or the queue closes
// (taken as Cancel), or until something fails, and makes the output the kind asks for:
// - Mp4: ffmpeg (found on PATH) is started as `start` says with the frames' size, `fps`, the
//   soundtrack when given (faded out over the last 1.5 s) and cut to `length` seconds; frames are
//   converted to YUV 4:2:0 (rgba_to_yuv420) and streamed to its standard input as they come. Its
//   error output is read all along, keeping the tail for the failure message. An ffmpeg that shows
//   no progress for `stall_limit`, while frames wait for it or after the last one, has its process
//   group ended and the export fails. The video is written under a temporary name beside `out` and
//   takes its name only once ffmpeg exited with 0 and left a whole MP4 with its movie box; a
//   failure or a cancel removes the temporary, and a file already at `out` stays as it was, and
//   ffmpeg started before any frame came is ended ("No frames were recorded." at Finish).
// - Gif: frames wait in an unnamed temporary file; at Finish a 256-colour palette is learnt from
//   up to 47 of them and they are read back one at a time, runs of equal frames merged into one
//   with the delays added. Also written beside `out` and renamed when complete; a cancelled GIF
//   leaves nothing.
// - Frames: the folder is made first, then frame_00001.png onwards as the frames come, encoded
//   by a few threads at once, each picture written whole under a temporary name and named in the
//   order of the numbers; at Finish the pictures an earlier, longer export left past the last go
//   (remove_frames_after). A cancel still names the pictures of the frames taken before it; a
//   failure names those before the failed frame. Either way those pictures, and the earlier ones,
//   stay, and no temporary file is left.
// At Finish, `publish` is asked once the output is whole (its pictures all named, for Frames) and
// before it takes its name; told no, the output ends as at Cancel.
// Each frame's pixel buffer goes back to the queue for the sender to reuse once the encoder is done
// with it. The receiving end is dropped on return, so the exporting thread's next send fails.
ExportOutcome encode_video(FrameReceiver queue, const std::filesystem::path& out, OutputKind kind,
                           float fps, float length, std::optional<std::string> soundtrack,
                           std::chrono::milliseconds stall_limit = ffmpeg_stall_limit,
                           const EncoderStart& start = {}, const PublishCheck& publish = {});

// ffmpeg's argument vector for an MP4, its name first: raw yuv420p frames of width × height at
// `fps` from standard input ("-i -"), then the soundtrack when given; H.264 in yuv420p, tagged as
// the video range and BT.709 (matrix, primaries and transfer), the sound in AAC faded out over the
// last 1.5 s; cut to `length` seconds (two decimals) and written to `out`.
std::vector<std::string> ffmpeg_video_arguments(uint32_t width, uint32_t height, float fps,
                                                float length,
                                                const std::optional<std::string>& soundtrack,
                                                const std::filesystem::path& out);

// Ends ffmpeg (SIGTERM, then SIGKILL after a moment) and reaps it, then words its failure:
// "ffmpeg couldn't make the video. " and the last line of its error output.
std::string ffmpeg_failure(ChildProcess& ffmpeg);

}  // namespace tav
