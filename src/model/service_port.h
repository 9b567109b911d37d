#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tav {

inline constexpr uint16_t default_service_port = 47631;

// The port of the always-on service for agents: TAVROLIN_PORT when it holds a decimal 16-bit
// number other than 0 (an optional leading "+"), else 47631.
uint16_t service_port();

// A port written as decimal digits with an optional leading "+", 0 to 65535; none otherwise.
std::optional<uint16_t> parse_port(std::string_view text);

}  // namespace tav
