/*
 * Fixes the program's two names and its version as compile-time string views.
 */
#pragma once

#include <string_view>

namespace tav {

inline constexpr std::string_view program_display_name = "Tavrolin";
inline constexpr std::string_view program_command_name = "tavrolin";
inline constexpr std::string_view program_version = "0.0.45";

}  // namespace tav
