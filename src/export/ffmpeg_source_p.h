#pragma once

#include <string>

namespace tav {

// Where a missing ffmpeg comes from: the release folder that holds the static build's archive and
// the checksum file published beside it. An in-process setting: tests point it at a server of
// their own on 127.0.0.1.
struct FfmpegSource {
    // + "/ffmpeg-master-latest-linux64-gpl.tar.xz" and "/checksums.sha256"
    std::string release_base = "https://github.com/BtbN/FFmpeg-Builds/releases/download/latest";
};

FfmpegSource ffmpeg_source();
void set_ffmpeg_source(FfmpegSource source);

}  // namespace tav
