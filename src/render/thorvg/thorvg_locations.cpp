/*
 * Builds the ordered list of library paths for the engine search, which takes the first one that
 * loads, so order is preference. Only strings are put together; whether a file exists shows when
 * it is opened.
 */
#include "render/thorvg/thorvg_locations.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/folders.h"
#include "platform/unicode.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 3> library_names = {"libthorvg-1.so", "libthorvg.so.1",
                                                           "libthorvg.so"};

}  // namespace

fs::path thorvg_folder() {
    return data_home_dir() / "thorvg";
}

std::vector<std::string> thorvg_locations() {
    std::vector<std::string> locations;
    if (const char* chosen = std::getenv("BRENSO_THORVG")) {
        if (to_valid_utf8(chosen) == chosen) locations.emplace_back(chosen);
    }
    const std::optional<fs::path> beside_program = program_folder();
    // With a known program folder this gives 3 × 2 paths, and the bare names below bring it to 9,
    // or 10 with the variable.
    for (const std::string_view name : library_names) {
        locations.push_back((thorvg_folder() / name).string());
        if (beside_program) locations.push_back((*beside_program / name).string());
    }
    for (const std::string_view name : library_names)
        locations.emplace_back(name);
    return locations;
}

}  // namespace tav
