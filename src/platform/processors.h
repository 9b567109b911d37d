#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// The processors this process may run on: its affinity mask, which `taskset` or a container
// narrows, and no more than its cgroup's CPU quota gives (cgroup_processors, read once); at
// least 1. Cheap enough for every frame: one system call.
uint32_t usable_processors();

// The whole processors a CPU quota of `quota` microseconds in every `period` gives, rounded up,
// at least 1; none for no limit ("max", or -1 in cgroup v1) or texts that are no such numbers.
std::optional<uint32_t> quota_processors(std::string_view quota, std::string_view period);

// Where the CPU quotas that bind a process are kept, as read from /proc/self/mountinfo and
// /proc/self/cgroup: the folder of its own cgroup and of each one above it up to the hierarchy's
// mount, for cgroup v2 (files cpu.max) and for cgroup v1's cpu controller (files
// cpu.cfs_quota_us and cpu.cfs_period_us).
struct CgroupCpuFolders {
    std::vector<std::string> v2;
    std::vector<std::string> v1;
};
CgroupCpuFolders cgroup_cpu_folders(std::string_view mountinfo, std::string_view cgroups);

// The least of the CPU quotas set on this process's cgroup and those above it; none when none is
// set or they can't be read.
std::optional<uint32_t> cgroup_processors();

// The bytes the system says are available for new work without swapping: /proc/meminfo's
// MemAvailable. Nothing when it doesn't say.
std::optional<uint64_t> available_memory();

// MemAvailable in bytes in a /proc/meminfo text ("MemAvailable:   20667 kB"); nothing when the
// line is missing or unreadable.
std::optional<uint64_t> meminfo_available(std::string_view meminfo);

}  // namespace tav
