#include "model/service_port.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace tav {

std::optional<uint16_t> parse_port(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    uint16_t port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return port;
}

uint16_t service_port() {
    const char* setting = std::getenv("TAVROLIN_PORT");
    if (setting == nullptr) return default_service_port;
    const std::optional<uint16_t> port = parse_port(setting);
    // Port 0 would start a service on a random port that no probe could find or stop.
    return port.value_or(0) != 0 ? *port : default_service_port;
}

}  // namespace tav
