/*
 * Gives the program's display name, command name and version text as compile-time string views.
 */
#pragma once

#include <string_view>

#include "base/version_number.h"

namespace tav {

inline constexpr std::string_view program_display_name = "Tavrolin";
inline constexpr std::string_view program_command_name = "tavrolin";
inline constexpr std::string_view program_version = TAV_VERSION;

}  // namespace tav
