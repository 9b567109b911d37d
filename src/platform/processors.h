#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tav {

// The processors this process may run on (its affinity mask, which a container or `taskset`
// narrows), at least 1.
uint32_t usable_processors();

// The bytes the system says are available for new work without swapping: /proc/meminfo's
// MemAvailable. Nothing when it doesn't say.
std::optional<uint64_t> available_memory();

// MemAvailable in bytes in a /proc/meminfo text ("MemAvailable:   20667 kB"); nothing when the
// line is missing or unreadable.
std::optional<uint64_t> meminfo_available(std::string_view meminfo);

}  // namespace tav
