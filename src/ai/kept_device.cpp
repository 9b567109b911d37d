#include "ai/kept_device.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include "ai/ai_paths.h"
#include "ai/model_fit.h"

namespace tav {
namespace fs = std::filesystem;
namespace {

// What changes when an install runs anywhere: the AI folder's entries (the environment made or
// removed, wanted.txt replaced) and the install log, which grows with every install; and the AI
// folder itself, should the data folder move.
struct InstallMark {
    fs::path folder;
    fs::file_time_type folder_time;
    fs::file_time_type log_time;
    std::uintmax_t log_size = 0;
    friend bool operator==(const InstallMark&, const InstallMark&) = default;
};

InstallMark install_mark() {
    const fs::path folder = ai_dir();
    const fs::path log = folder / "install.log";
    std::error_code error;
    InstallMark mark;
    mark.folder = folder;
    mark.folder_time = fs::last_write_time(folder, error);
    mark.log_time = fs::last_write_time(log, error);
    mark.log_size = fs::file_size(log, error);
    if (error) mark.log_size = 0;
    return mark;
}

struct Kept {
    std::mutex lock;
    std::optional<DeviceReport> lasting;
    std::optional<InstallMark> mark;  // of the installs below; none: check them again
    std::optional<std::optional<float>> unused_python_gb;
    std::map<std::string, bool, std::less<>> installed;
};

Kept& kept() {
    static Kept state;
    return state;
}

// Drops the kept installs when an install ran since they were checked. Called with the lock held.
void check_install_mark(Kept& state) {
    if (state.mark && *state.mark == install_mark()) return;
    state.unused_python_gb.reset();
    state.installed.clear();
}

// Marks what was just checked. Taken after the checks: the first model check writes the helper
// script into the AI folder.
void mark_checked(Kept& state) {
    state.mark = install_mark();
}

}  // namespace

DeviceReport kept_device_report() {
    Kept& state = kept();
    const std::lock_guard held(state.lock);
    if (!state.lasting) state.lasting = lasting_device_facts();
    check_install_mark(state);
    if (!state.unused_python_gb) {
        state.unused_python_gb = unused_python_size();
        mark_checked(state);
    }
    DeviceReport report = *state.lasting;
    report.unused_python_gb = *state.unused_python_gb;
    report.free_disk_gb = free_disk_gb();
    return report;
}

bool kept_model_installed(std::string_view id) {
    Kept& state = kept();
    const std::lock_guard held(state.lock);
    check_install_mark(state);
    if (const auto found = state.installed.find(id); found != state.installed.end())
        return found->second;
    const bool installed = model_installed(id);
    state.installed.emplace(std::string(id), installed);
    mark_checked(state);
    return installed;
}

void forget_kept_installs() {
    Kept& state = kept();
    const std::lock_guard held(state.lock);
    state.mark.reset();
    state.unused_python_gb.reset();
    state.installed.clear();
}

}  // namespace tav
