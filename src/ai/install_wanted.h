#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tav {

// wanted.txt in the AI folder: the Python models the user asked for, one id a line, lines
// separated by a line feed with none after the last. The reset of the AI environment installs
// them again.

// The lines of wanted.txt (line feed or carriage return and line feed endings); a missing or
// unreadable file has none.
std::vector<std::string> wanted_models();

// Adds the id as the last line unless a line equals it byte for byte. The file is replaced whole;
// a failed write is passed over (the list is a convenience, the install goes on). Callers hold
// the install lock, so no two of these interleave.
void add_wanted_model(std::string_view id);

}  // namespace tav
