#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tav {

// The data folder's "thorvg" folder, where a downloaded engine goes. Only the path: nothing is
// created.
std::filesystem::path thorvg_folder();

// The engine library files to try, in order:
//   1. $BRENSO_THORVG, the library file itself, when set and valid UTF-8 (an empty value or a
//      folder still counts, and fails to load);
//   2. for each of libthorvg-1.so, libthorvg.so.1 and libthorvg.so: that name in thorvg_folder(),
//      then beside the program's own file (left out when /proc/self/exe cannot be read);
//   3. the three bare names, for the system's library search.
std::vector<std::string> thorvg_locations();

}  // namespace tav
