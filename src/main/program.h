#pragma once

#include <span>
#include <string>

namespace tav {

// Everything the program does after start-up, from the command-line words after the program
// name: a sub-command named by the first word, an option acted on at once (usage, version, icon
// files), else exactly one mode, tried in this order: the agent loop (--mcp), a still, an export,
// the editor. Gives the exit code: 0 success, 1 failure, 2 used wrongly.
int run_program(std::span<const std::string> words);

}  // namespace tav
