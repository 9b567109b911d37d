#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tav {

// Whether the word selects a sub-command when it is the first word of the command line (an exact
// match, letter case included).
bool is_subcommand(std::string_view word);

// Runs the sub-command that words[0] names, writing results to standard output and problems to
// standard error. Gives the exit code: 0 success, 1 failure, 2 used without its required word.
int run_subcommand(std::span<const std::string> words);

}  // namespace tav
