#pragma once

#include <string_view>

namespace tav {

// Whether a program of that name ("ffmpeg", "ffplay") runs here: it is looked up on the search
// path and run with the single argument "-version", its output discarded, and counts only when it
// exits with 0 within 30 s. Blocks while it runs; never reports why not.
bool probe_tool(std::string_view name);

}  // namespace tav
