#pragma once

#include <cstdint>
#include <filesystem>

#include "export/export_records.h"
#include "model/enums.h"
#include "model/project.h"

namespace tav {

// The short side an output is drawn with: gif_short_side for a GIF, else the quality held to
// video_quality's range (export_settings.h).
uint32_t export_short_side(OutputKind kind, uint32_t quality);

// The frames of a video `length` seconds long at `fps`: ceil(fps × length), saturated (a
// negative length or one that is not a number gives 0).
uint32_t export_frame_count(float length, float fps);

// Turns the project into one output in `shape`: an MP4 (through ffmpeg, with the soundtrack), a
// GIF or a folder of PNG frames, as output_kind_for_path reads `out`; `quality` asks for the
// frame's short side in pixels. Runs on the calling thread until the output is written, the run
// is cancelled or it fails, and starts one encoder thread fed through the frame queue and the
// drawing threads whose frames the calling thread sends in order (draw_export_frames).
//
// In order: the length (compute_total_secs; 0 or less fails with "There's nothing to export yet.
// Add something to the board first."), past 24 hours with overlong_video_message, the output's
// place (check_export_output, whose sentence names the path), and a GIF whose frames would not fit
// on the disk with gif_spool_room_message, each failing the run before anything is fetched or
// drawn and leaving the progress alone; then `total` set to the frame count and `frame` to 0; the
// vector engine and fonts; the beat sync and the cards, counted in `progress` and stopped by
// `cancel` at a card's next frame (prerender_export_cards: its sentence fails the run); then
// the encoder thread and the renderer. For an MP4 the encoder thread fetches ffmpeg when none is
// on the search path (the fetch's sentence fails the run), then starts it at once with the
// frames' size. A soundtrack the mix cache holds goes to ffmpeg as its file; one not mixed yet is
// mixed on a thread of its own while the first frames are drawn and reaches ffmpeg through a pipe
// (SoundtrackPipe), the first frame going to ffmpeg once it is made; the video is the same either
// way, and goes without sound when the mix fails. Frame U is drawn at
// U × (1 / fps), blurred over up to 20 samples where the picture moves 6 pixels or more
// (motion_blur.h), and handed to the encoder; `cancel` is read before each frame and `frame`
// counts frames handed over. A stopped encoder ends the loop at its next send. Afterwards
// `finished` is set, Finish or Cancel sent and the encoder joined. `publish` is asked on the
// encoder's thread once the output is whole, before it takes its name (encode_video): told no,
// the run ends Cancelled.
//
// The outcome: Cancelled when cancel was seen; "The video encoder stopped unexpectedly." when the
// encoder thread faulted; else the encoder's own (Saved with the path, or Failed with ffmpeg's
// sentence). The project is read only; the run draws from its own copies.
ExportOutcome render_video(const Project& project, const std::filesystem::path& out,
                           uint32_t quality, Shape shape, ExportProgress& progress);

}  // namespace tav
