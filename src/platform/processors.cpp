#include "platform/processors.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

#include "platform/file_io.h"

namespace tav {

uint32_t usable_processors() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 1;
    const int count = CPU_COUNT(&allowed);
    return count > 0 ? static_cast<uint32_t>(count) : 1;
}

std::optional<uint64_t> meminfo_available(std::string_view meminfo) {
    constexpr std::string_view label = "MemAvailable:";
    std::size_t at = meminfo.find(label);
    while (at != std::string_view::npos && at != 0 && meminfo[at - 1] != '\n')
        at = meminfo.find(label, at + 1);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = meminfo.substr(at + label.size());
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    uint64_t kib = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), kib);
    if (error != std::errc() || end == rest.data()) return std::nullopt;
    if (kib > UINT64_MAX / 1024) return std::nullopt;
    return kib * 1024;
}

std::optional<uint64_t> available_memory() {
    const std::optional<std::string> text = read_file_content("/proc/meminfo");
    if (!text) return std::nullopt;
    return meminfo_available(*text);
}

}  // namespace tav
