/*
 * Maps an output kind to its frame rate; Mp4 and Frames share the video's.
 */
#include "export/export_records.h"

#include "export/export_settings.h"

namespace tav {

float frames_per_second(OutputKind kind) {
    return kind == OutputKind::Gif ? gif_fps : video_fps;
}

}  // namespace tav
