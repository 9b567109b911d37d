/*
 * Keeps the process-wide download source in a function-local static, made on first use, which the
 * getter copies and the setter replaces.
 */
#include "export/ffmpeg_source_p.h"

#include <utility>

#include "base/process_setting.h"

namespace tav {
namespace {

ProcessSetting<FfmpegSource>& source_setting() {
    static ProcessSetting<FfmpegSource> setting;
    return setting;
}

}  // namespace

FfmpegSource ffmpeg_source() {
    return source_setting().get();
}

void set_ffmpeg_source(FfmpegSource source) {
    source_setting().set(std::move(source));
}

}  // namespace tav
