#pragma once

#include <span>
#include <string_view>

namespace tav {

// The program's entry: dispatches on the command-line words (without the program name) and
// returns the exit code: 0 success, 1 failed, 2 used wrongly.
int run_program(std::span<const std::string_view> args);

}  // namespace tav
