#include "cli/service_port.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace tav {

uint16_t service_port() {
    const char* setting = std::getenv("TAVROLIN_PORT");
    if (setting == nullptr) return default_service_port;
    std::string_view text = setting;
    if (text.starts_with('+')) text.remove_prefix(1);
    uint16_t port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    // Port 0 would start a service on a random port that no probe could find or stop.
    if (error != std::errc{} || end != text.data() + text.size() || port == 0) {
        return default_service_port;
    }
    return port;
}

}  // namespace tav
