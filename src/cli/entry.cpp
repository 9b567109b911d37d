/*
 * Scans the words in order for a version flag, wherever it stands: the first one found prints the
 * version and gives 0, and without one the result is 2.
 */
#include "cli/entry_p.h"

#include <cstdio>

#include <fmt/core.h>

#include "base/version.h"

namespace tav {

int run_program(std::span<const std::string_view> args) {
    for (std::string_view word : args) {
        if (word == "--version" || word == "-V") {
            fmt::print("{} {}\n", program_display_name, program_version);
            return 0;
        }
    }
    fmt::print(stderr, "{} {}: this command is not built yet.\n", program_display_name,
               program_version);
    return 2;
}

}  // namespace tav
