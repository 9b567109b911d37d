// The "Voice & music on this computer" window while two models install, over a 200 MiB install
// log against an 8-line one. The window is drawn alone, open on a laptop's report, with Kokoro
// and Kitten listed as installing, so its page shows two spinners and the install log's last 8
// lines, read anew every frame. Each log lies in a temporary data folder of its own, and the
// frames take them in turn (the data folder switched before each), so both meet the same load on
// the machine: 20 frames settle, then 300 frames over each log are timed. A frame's time is the
// window runner's frame interval: its own work from ImGui's new frame through the OpenGL drawing
// and the buffer swap. The last line is the large log's median frame over the small log's.
// Without a display it runs itself again under Xvfb (tools/with-display).
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/core.h>

#include "ai/ai_paths.h"
#include "ai/device_report.h"
#include "app/editor_app.h"
#include "app/voice_music_jobs.h"
#include "panels/floating_windows.h"
#include "panels/window_frame.h"
#include "panels/window_runner.h"

#include "bench_run.h"
#include "editor_bench.h"

namespace voice_music_window_bench {
namespace {

using namespace tav;
using namespace tav::bench;

constexpr int settle_frames = 20;
constexpr int timed_frames = 300;  // over each log
constexpr std::size_t large_log_bytes = std::size_t{200} << 20;
constexpr std::size_t small_log_lines = 8;

// A pip-like line of the log, numbered.
std::string log_line(std::size_t n) {
    return fmt::format(
        "Downloading torch-2.5.1-cp312-cp312-manylinux1_x86_64.whl part {} "
        "(906.4 MB) ━━━━━━━━━━━━━━━━━━━━ 12.3 MB/s eta 0:01:{:02}\n",
        n, n % 60);
}

// The install log: whole lines, `lines` of them or as many as reach `bytes`, whichever is more;
// false, with the reason on standard error, when it can't be written.
bool write_log(const std::filesystem::path& log, std::size_t bytes, std::size_t lines) {
    constexpr std::size_t block_bytes = std::size_t{1} << 20;
    std::ofstream out(log, std::ios::binary | std::ios::trunc);
    std::string block;
    std::size_t written = 0;
    for (std::size_t n = 0; n < lines || written + block.size() < bytes; ++n) {
        block += log_line(n);
        if (block.size() < block_bytes) continue;
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        written += block.size();
        block.clear();
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    if (!out.flush()) {
        fmt::print(stderr, "Couldn't write {}\n", log.string());
        return false;
    }
    return true;
}

DeviceReport laptop_report() {
    DeviceReport report;
    report.os = "linux x86_64";
    report.cpu = "AMD Ryzen 7 5800U with Radeon Graphics";
    report.cores = 8;
    report.ram_gb = 16;
    report.free_disk_gb = 100;
    report.python = "Python 3.11.2";
    report.system_voice = "espeak-ng";
    return report;
}

struct LogFrames {
    std::vector<double> small;
    std::vector<double> large;
};

// The timed frames' intervals in milliseconds over the logs of the two data folders; none, with
// the reason on standard error, when the window couldn't run.
std::optional<LogFrames> time_window(const std::filesystem::path& small_data,
                                     const std::filesystem::path& large_data) {
    EditorApp app;
    app.voice_music_window.machine_report = laptop_report();
    app.voice_music_window.installed_models = {{"kokoro", false}, {"kitten", false}};
    app.tasks = {Task{"Installing Kokoro 82M…", "install:kokoro"},
                 Task{"Installing Kitten TTS nano 0.8…", "install:kitten"}};
    app.voice_music_window.open = true;
    const FloatingWindow& window =
        *std::ranges::find(floating_windows, std::string_view("Voice & music on this computer"),
                           &FloatingWindow::title);
    LogFrames times;
    int frames = 0;
    WindowHooks hooks;
    hooks.frame = [&](GuiCtx& ctx) {
        const int number = frames++;
        // Frame n's work is reported to frame n + 1.
        if (number > settle_frames) {
            ((number - 1) % 2 == 0 ? times.small : times.large)
                .push_back(ctx.frame_interval * 1000.0);
        }
        setenv("XDG_DATA_HOME", (number % 2 == 0 ? small_data : large_data).c_str(), 1);
        window_frame(app, ctx, window, app.voice_music_window.open);
        if (number >= settle_frames + 2 * timed_frames) ctx.close = true;
    };
    // Scripted: the runner never waits, frame follows frame.
    hooks.script = [](int, WindowEvents&) {};
    if (run_window({}, hooks) != 0) return std::nullopt;
    if (times.small.size() + times.large.size() != 2 * timed_frames) {
        fmt::print(stderr, "The window ran {} of the {} timed frames.\n",
                   times.small.size() + times.large.size(), 2 * timed_frames);
        return std::nullopt;
    }
    return times;
}

}  // namespace

int main(int, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) return run_with_display(argv);
    const std::optional<std::filesystem::path> folder = make_bench_folder();
    if (!folder) return 1;
    const std::filesystem::path small_data = *folder / "small";
    const std::filesystem::path large_data = *folder / "large";
    std::vector<std::string> tail;
    std::optional<LogFrames> times;
    setenv("XDG_DATA_HOME", large_data.c_str(), 1);
    const std::filesystem::path large_log = ai_dir() / "install.log";
    setenv("XDG_DATA_HOME", small_data.c_str(), 1);
    if (write_log(ai_dir() / "install.log", 0, small_log_lines) &&
        write_log(large_log, large_log_bytes, small_log_lines)) {
        install_log_tail(large_log, tail);
        times = time_window(small_data, large_data);
    }
    std::error_code error;
    const auto large_size = std::filesystem::file_size(large_log, error);
    std::filesystem::remove_all(*folder, error);
    if (!times) return 1;
    if (tail.size() != install_log_lines) {
        fmt::print(stderr, "The large log's tail held {} lines, not {}.\n", tail.size(),
                   install_log_lines);
        return 1;
    }

    const double small_ms = median(times->small);
    const double large_ms = median(times->large);
    fmt::print(
        "two installs listed, medians of {} frames each: {}-line log {:.3f} ms, {:.0f} MiB "
        "log {:.3f} ms\n",
        timed_frames, small_log_lines, small_ms, static_cast<double>(large_size) / (1 << 20),
        large_ms);
    fmt::print("voice_music_window: {:.3f} (goal: at most 1.1)\n", large_ms / small_ms);
    return 0;
}

}  // namespace voice_music_window_bench
