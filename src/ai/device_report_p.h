#pragma once

#include <cstdint>
#include <filesystem>

namespace tav {

// Where the device report reads "proc/meminfo", "proc/cpuinfo" and "sys/class/drm". An
// in-process setting: tests point it at a fixture tree of their own.
struct DeviceFiles {
    std::filesystem::path root = "/";
};

DeviceFiles device_files();
void set_device_files(DeviceFiles files);

// The logical processor count as reported, 0 (unknown) raised to 1.
std::uint64_t logical_cores(unsigned reported);

}  // namespace tav
