#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// "Couldn't start {name}: {reason}."
std::string start_error(std::string_view name, std::string_view reason);

// The program file for args[0] (see find_program), or the sentence saying why there is none, in
// which the program is called `name` (args[0] when empty).
std::expected<std::filesystem::path, std::string> program_for(const std::vector<std::string>& args,
                                                              std::string_view name = {});

// Null-terminated pointers to the strings, for exec and spawn calls, which do not modify them.
std::vector<char*> c_strings(const std::vector<std::string>& strings);

}  // namespace tav
