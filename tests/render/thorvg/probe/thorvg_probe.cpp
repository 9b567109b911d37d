// A program for the engine tests: the engine slot is filled once per process, so each case that
// depends on what the first search finds runs in a process of its own. The environment
// (BRENSO_THORVG, XDG_DATA_HOME, PATH) comes from the test. The arguments are steps, run in
// order, each printing one line:
//   version                 the engine's version, or "none"
//   loaded                  "loaded" or "not loaded"
//   ensure                  "true" or "false"
//   place FILE              copies FILE into the data folder as thorvg/libthorvg-1.so: "placed"
//   probe FILE              "WIDTH HEIGHT FRAMES DURATION", or "none"
//   render FILE             a 4 × 2 render of frame 0: "rendered", or "none"
//   download BASE           download_thorvg from the index at BASE: "ok: TEXT" or "error: TEXT"
//   downloads BASE          two downloads at once: "ok: TEXT" or "error: TEXT" for each
//   renders-at-once FILE LIBRARY  8 threads rendering FILE 25 times each: "R rendered, O overlaps",
//                           O being the calls that LIBRARY, the fake engine, saw running side by
//                           side
//   loads LIBRARY           "N loads": the pictures LIBRARY, the fake engine, loaded in this
//                           process

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <expected>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>

#include "render/thorvg/thorvg_download.h"
#include "render/thorvg/thorvg_download_service_p.h"
#include "render/thorvg/thorvg_locations.h"
#include "render/thorvg/thorvg_slot.h"
#include "render/thorvg/vector_check.h"
#include "render/thorvg/vector_picture.h"

namespace {

namespace fs = std::filesystem;

std::string outcome(const std::expected<std::string, std::string>& result) {
    return result ? "ok: " + *result : "error: " + result.error();
}

// A count the fake engine LIBRARY keeps, by the name of its entry point; -1 when this process has
// not loaded it.
int fake_count(const std::string& library, const char* name) {
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return -1;
    const auto count = reinterpret_cast<int (*)()>(dlsym(handle, name));
    const int counted = count != nullptr ? count() : -1;
    dlclose(handle);
    return counted;
}

std::string renders_at_once(const std::string& file, const std::string& library) {
    std::atomic<int> rendered{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i)
                if (tav::render_vector_frame(file, static_cast<float>(i), 16, 16)) ++rendered;
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return fmt::format("{} rendered, {} overlaps", rendered.load(),
                       fake_count(library, "fake_thorvg_overlaps"));
}

}  // namespace

int main(int argc, char** argv) {
    tav::set_vector_check_limits({.program = TAV_VECTOR_CHECK});
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& step = args[i];
        auto operand = [&] { return i + 1 < args.size() ? args[++i] : std::string(); };
        std::string line;
        if (step == "version") {
            line = tav::thorvg_version().value_or("none");
        } else if (step == "loaded") {
            line = tav::thorvg_loaded() ? "loaded" : "not loaded";
        } else if (step == "ensure") {
            line = tav::ensure_thorvg() ? "true" : "false";
        } else if (step == "place") {
            // Renamed into place: the file there may be the engine this process has mapped.
            const fs::path target = tav::thorvg_folder() / "libthorvg-1.so";
            fs::create_directories(tav::thorvg_folder());
            fs::copy_file(operand(), target.string() + ".new",
                          fs::copy_options::overwrite_existing);
            fs::rename(target.string() + ".new", target);
            line = "placed";
        } else if (step == "probe") {
            const auto info = tav::probe_vector_file(operand());
            line = info ? fmt::format("{} {} {} {}", info->width, info->height, info->frames,
                                      info->duration)
                        : "none";
        } else if (step == "render") {
            line = tav::render_vector_frame(operand(), 0, 4, 2) ? "rendered" : "none";
        } else if (step == "download" || step == "downloads") {
            tav::set_thorvg_download_service({.index_base = operand()});
            if (step == "download") {
                line = outcome(tav::download_thorvg());
            } else {
                std::vector<std::string> outcomes(2);
                std::thread other([&] { outcomes[1] = outcome(tav::download_thorvg()); });
                outcomes[0] = outcome(tav::download_thorvg());
                other.join();
                std::ranges::sort(outcomes);
                line = outcomes[0] + "\n" + outcomes[1];
            }
        } else if (step == "loads") {
            line = fmt::format("{} loads", fake_count(operand(), "fake_thorvg_loads"));
        } else if (step == "renders-at-once") {
            const std::string file = operand();
            line = renders_at_once(file, operand());
        } else {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            return 2;
        }
        std::printf("%s\n", line.c_str());
    }
    return 0;
}
