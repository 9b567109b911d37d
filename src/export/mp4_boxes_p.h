#pragma once

#include <filesystem>

namespace tav {

// Whether the file is a whole MP4 as far as its top level shows: boxes that follow one another
// exactly to the file's end (a cut file ends inside one), one of them the movie box ("moov") that
// players need before they can play anything. Reads only the boxes' headers.
bool is_whole_mp4(const std::filesystem::path& file);

}  // namespace tav
