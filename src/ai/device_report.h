#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tav {

// What this computer offers the voice and music models: a snapshot, measured afresh each time.
// Memory, graphics memory and free disk are in GB of 2^30 bytes; the unused Python setup in GB of
// 10^9 bytes.
struct DeviceReport {
    std::string os;   // "linux x86_64"
    std::string cpu;  // the processor's name; empty when it can't be read
    std::uint64_t cores = 1;
    float ram_gb = 0;
    std::optional<std::string> gpu;
    float gpu_gb = 0;
    bool nvidia = false;  // the card was reported by nvidia-smi
    bool apple = false;
    std::optional<float> free_disk_gb;  // on the disk that holds the data folder
    std::optional<std::string> python;  // the system Python's "--version" answer
    bool ffmpeg = false;
    std::optional<std::string> system_voice;  // "espeak-ng" when it answers
    std::optional<float> unused_python_gb;
};

// Measures this computer; never fails. Each outside program (nvidia-smi, df, Python, ffmpeg,
// espeak-ng) runs in turn within the probe time limit, and one that is missing, fails or hangs
// leaves its fields empty, zero or false. Blocks for seconds: call it off the interface thread.
DeviceReport device_report();

// The part of the report that stays while the program runs: all but the free disk and the unused
// Python setup (left empty), which change with downloads and installs.
DeviceReport lasting_device_facts();

// The space available on the disk that holds the data folder, from "df"; none when it can't be
// read.
std::optional<float> free_disk_gb();

// Whether wanted.txt lists a model other than the speech program's, which needs the private
// Python setup.
bool wanted_models_need_python();

// The disk the AI folder takes once no wanted model needs the private Python setup, so its removal
// can be offered: none without an environment, while "wanted.txt" lists a model other than the
// speech program's, or when it is 0.05 GB or less. Links count nothing.
std::optional<float> unused_python_size();

// The report as the agent tools return it: one key per field in field order, absent optionals
// null.
nlohmann::ordered_json device_report_json(const DeviceReport& report);

}  // namespace tav
