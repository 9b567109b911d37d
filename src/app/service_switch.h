#pragma once

#include <cstdint>

namespace tav {

// What the agents' service switch asks for.
enum class ServiceSwitch : uint8_t { start, stop };

}  // namespace tav
