#include "ai/device_report.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/ai_paths.h"
#include "ai/ai_time_limits.h"
#include "ai/device_report_p.h"
#include "model/data_folder.h"
#include "tests/ai/python_env_world.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::PythonEnvWorld;
using test::write_file;

constexpr double gib = 1024.0 * 1024.0 * 1024.0;

// A machine of its own: a search path of fakes only (none at first) and /proc and /sys read from
// a fixture tree under the world's root.
class DeviceWorld : public PythonEnvWorld {
  public:
    DeviceWorld() { set_device_files({.root = files()}); }
    ~DeviceWorld() { set_device_files({}); }
    DeviceWorld(const DeviceWorld&) = delete;
    DeviceWorld& operator=(const DeviceWorld&) = delete;

    fs::path files() const { return root() / "machine"; }
    void write_system_file(const std::string& name, const std::string& text) const {
        fs::create_directories((files() / name).parent_path());
        write_file(files() / name, text);
    }
    // A fake that notes "NAME args" in runs.log and runs `body`.
    void fake(const std::string& name, const std::string& body) const {
        write_program(bin() / name,
                      "echo \"" + name + " $*\" >> '" + runs_path().string() + "'\n" + body);
    }
};

TEST(DeviceReport, MeasuresMemoryAndProcessorFromTheSystemFilesAndFindsNothingElse) {
    const DeviceWorld world;
    world.write_system_file("proc/meminfo",
                            "MemFree:         1024 kB\nMemTotal:       16777216 kB\n"
                            "MemTotal:       1 kB\n");
    world.write_system_file("proc/cpuinfo",
                            "processor\t: 0\nmodel name\t: AMD Ryzen 7: 7840U  \n"
                            "model name\t: second\n");
    const DeviceReport report = device_report();
    EXPECT_TRUE(report.os.starts_with("linux ")) << report.os;
    EXPECT_FLOAT_EQ(report.ram_gb, 16.0f);
    EXPECT_EQ(report.cpu, "AMD Ryzen 7: 7840U");
    EXPECT_GE(report.cores, 1u);
    // No nvidia-smi and no drm folder: no card.
    EXPECT_EQ(report.gpu, std::nullopt);
    EXPECT_EQ(report.gpu_gb, 0.0f);
    EXPECT_FALSE(report.nvidia);
    EXPECT_FALSE(report.apple);
    // No df, Python, ffmpeg or espeak-ng on the search path.
    EXPECT_EQ(report.free_disk_gb, std::nullopt);
    EXPECT_EQ(report.python, std::nullopt);
    EXPECT_FALSE(report.ffmpeg);
    EXPECT_EQ(report.system_voice, std::nullopt);
    EXPECT_EQ(report.unused_python_gb, std::nullopt);
}

TEST(DeviceReport, UnreadableSystemFilesLeaveTheirFieldsEmpty) {
    const struct {
        const char* meminfo;
        float ram_gb;
    } cases[] = {
        {"MemTotal: lots kB\n", 0.0f},
        {"MemTotal:\n", 0.0f},
        {"MemFree: 1048576 kB\n", 0.0f},
        {"MemTotal: +1.5e6 kB\n", static_cast<float>(1.5e6 / 1024 / 1024)},
        {"MemTotal: 1,048,576 kB\n", 0.0f},
    };
    for (const auto& [meminfo, ram_gb] : cases) {
        SCOPED_TRACE(meminfo);
        const DeviceWorld world;
        world.write_system_file("proc/meminfo", meminfo);
        world.write_system_file("proc/cpuinfo", "model name without a colon\n");
        const DeviceReport report = device_report();
        EXPECT_FLOAT_EQ(report.ram_gb, ram_gb);
        EXPECT_EQ(report.cpu, "");
    }
    const DeviceWorld world;  // neither file exists
    EXPECT_EQ(device_report().ram_gb, 0.0f);
}

TEST(DeviceReport, TheLastLargeAmdCardInTheListingWins) {
    const DeviceWorld world;
    const fs::path drm = world.files() / "sys/class/drm";
    world.write_system_file("sys/class/drm/card0/device/mem_info_vram_total", "8589934592\n");
    world.write_system_file("sys/class/drm/card1/device/mem_info_vram_total", "17179869184\n");
    world.write_system_file("sys/class/drm/card2/device/mem_info_vram_total", "536870912\n");
    world.write_system_file("sys/class/drm/card3/device/mem_info_vram_total", "unknown\n");
    fs::create_directories(drm / "card4");
    fs::create_directories(drm / "renderD128/device");
    std::optional<float> expected;  // the figure of the last large entry in listing order
    for (const fs::directory_entry& entry : fs::directory_iterator(drm)) {
        const std::string name = entry.path().filename().string();
        if (name == "card0") expected = 8.0f;
        if (name == "card1") expected = 16.0f;
    }
    const DeviceReport report = device_report();
    EXPECT_EQ(report.gpu, "AMD graphics card");
    EXPECT_FLOAT_EQ(report.gpu_gb, *expected);
    EXPECT_FALSE(report.nvidia);
}

TEST(DeviceReport, ReadsNvidiaSmisFirstLine) {
    const struct {
        const char* output;
        std::optional<std::string> gpu;
        float gpu_gb;
    } cases[] = {
        {"NVIDIA GeForce RTX 4070, 12282", "NVIDIA GeForce RTX 4070", 12282.0f / 1024},
        {"NVIDIA A100, 81920\\r\\nNVIDIA T4, 15360", "NVIDIA A100", 80.0f},
        {"NVIDIA GeForce RTX 4070", "NVIDIA GeForce RTX 4070", 0.0f},
        {"Tesla K80 , [N/A]", "Tesla K80", 0.0f},
        {"", std::nullopt, 0.0f},
    };
    for (const auto& [output, gpu, gpu_gb] : cases) {
        SCOPED_TRACE(output);
        const DeviceWorld world;
        world.fake("nvidia-smi", std::string("printf '") + output + "\\n'");
        // A card nvidia-smi names takes the place of the kernel's report.
        world.write_system_file("sys/class/drm/card0/device/mem_info_vram_total", "17179869184");
        const DeviceReport report = device_report();
        EXPECT_EQ(report.gpu,
                  gpu.has_value() ? gpu : std::optional<std::string>("AMD graphics card"));
        EXPECT_NEAR(report.gpu_gb, gpu ? gpu_gb : 16.0f, 1e-4);
        EXPECT_EQ(report.nvidia, gpu.has_value());
        if (gpu) {
            EXPECT_EQ(
                world.runs(),
                std::vector<std::string>{
                    "nvidia-smi --query-gpu=name,memory.total --format=csv,noheader,nounits"});
        }
    }
    const DeviceWorld world;
    world.fake("nvidia-smi", "echo 'NVIDIA-SMI has failed'; exit 9");
    EXPECT_FALSE(device_report().nvidia);
}

TEST(DeviceReport, ReadsTheFreeDiskFromDfsFourthWord) {
    const struct {
        const char* output;
        std::optional<float> free_gb;
    } cases[] = {
        {"Filesystem 1024-blocks Used Available Capacity Mounted on\\n"
         "/dev/nvme0n1p2 1000000 10 5872026 1%% /home/a b\\n",
         static_cast<float>(5872026.0 / 1024 / 1024)},
        {"Filesystem 1024-blocks Used Available Capacity Mounted on\\n/dev/sda1 10 20\\n", 0.0f},
        {"Filesystem 1024-blocks Used Available Capacity Mounted on\\n/dev/sda1 1 2 many 1%% /\\n",
         0.0f},
        {"Filesystem 1024-blocks Used Available Capacity Mounted on\\n", std::nullopt},
    };
    for (const auto& [output, free_gb] : cases) {
        SCOPED_TRACE(output);
        const DeviceWorld world;
        world.fake("df", std::string("printf '") + output + "'");
        EXPECT_EQ(device_report().free_disk_gb, free_gb);
        EXPECT_EQ(world.runs(), std::vector<std::string>{"df -kP " + data_dir().string()});
    }
}

TEST(DeviceReport, AsksPythonEspeakAndFfmpegWhetherTheyRun) {
    const DeviceWorld world;
    world.fake("python3", "echo 'Python 3.11.2'");
    world.fake("espeak-ng", "echo 'eSpeak NG text-to-speech: 1.51'");
    world.fake("ffmpeg", "exit 0");
    DeviceReport report = device_report();
    EXPECT_EQ(report.python, "Python 3.11.2");
    EXPECT_EQ(report.system_voice, "espeak-ng");
    EXPECT_TRUE(report.ffmpeg);

    world.fake("espeak-ng", "exit 1");
    world.fake("ffmpeg", "exit 1");
    world.fake("python3", "echo 'Python 2.7.18'");
    report = device_report();
    EXPECT_EQ(report.python, std::nullopt);
    EXPECT_EQ(report.system_voice, std::nullopt);
    EXPECT_FALSE(report.ffmpeg);
}

TEST(DeviceReport, AHungProbeLeavesItsFieldsAtTheirDefaults) {
    test::within(60s, [] {
        const DeviceWorld world;
        set_ai_time_limits({.probe = 300ms});
        world.fake("nvidia-smi", "sleep 30; echo 'NVIDIA GeForce RTX 4070, 12282'");
        world.fake("df", "sleep 30");
        world.fake("espeak-ng", "echo 1.51");
        const auto started = std::chrono::steady_clock::now();
        const DeviceReport report = device_report();
        set_ai_time_limits({});
        EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
        EXPECT_EQ(report.gpu, std::nullopt);
        EXPECT_FALSE(report.nvidia);
        EXPECT_EQ(report.free_disk_gb, std::nullopt);
        EXPECT_EQ(report.system_voice, "espeak-ng");  // the probes after them still ran
    });
}

TEST(DeviceReport, AProcessorCountOfZeroIsOne) {
    EXPECT_EQ(logical_cores(0), 1u);
    EXPECT_EQ(logical_cores(12), 12u);
}

TEST(UnusedPythonSize, CountsTheAiFolderOnceOnlySpeechProgramVoicesAreWanted) {
    const DeviceWorld world;
    EXPECT_EQ(unused_python_size(), std::nullopt);  // no environment
    fs::create_directories(venv_dir() / "lib");
    const fs::path big = venv_dir() / "lib" / "torch.so";
    write_file(big, "");
    fs::resize_file(big, 60'000'000);
    // A link to a large file elsewhere, and a link back to the folder, count nothing.
    const fs::path outside = world.root() / "outside.bin";
    write_file(outside, "");
    fs::resize_file(outside, 2'000'000'000);
    fs::create_symlink(outside, venv_dir() / "lib" / "outside.bin");
    fs::create_directory_symlink(ai_dir(), venv_dir() / "loop");

    const struct {
        const char* wanted;
        bool counted;
    } cases[] = {
        {"chatterbox\n", false},
        {"kokoro\nchatterbox\n", false},
        {"kokoro\n  kitten \n\n", true},
        {"", true},
    };
    for (const auto& [wanted, counted] : cases) {
        SCOPED_TRACE(wanted);
        write_file(ai_dir() / "wanted.txt", wanted);
        const std::optional<float> size = unused_python_size();
        ASSERT_EQ(size.has_value(), counted);
        if (counted) {
            EXPECT_NEAR(*size, (60'000'000.0 + std::string(wanted).size()) / 1e9, 1e-6);
        }
    }
    fs::remove(ai_dir() / "wanted.txt");
    fs::resize_file(big, 49'000'000);
    EXPECT_EQ(unused_python_size(), std::nullopt);  // 0.05 GB or less
}

TEST(DeviceReport, JsonHasAKeyPerFieldAndNullForAbsentOnes) {
    DeviceReport report;
    report.os = "linux x86_64";
    report.cpu = "Ryzen";
    report.cores = 8;
    report.ram_gb = 16;
    report.gpu = "NVIDIA GeForce RTX 4070";
    report.gpu_gb = 12;
    report.nvidia = true;
    report.free_disk_gb = 0;
    const nlohmann::ordered_json json = device_report_json(report);
    EXPECT_EQ(json.dump(),
              R"({"os":"linux x86_64","cpu":"Ryzen","cores":8,"ram_gb":16.0,)"
              R"("gpu":"NVIDIA GeForce RTX 4070","gpu_gb":12.0,"nvidia":true,"apple":false,)"
              R"("free_disk_gb":0.0,"python":null,"ffmpeg":false,"system_voice":null,)"
              R"("unused_python_gb":null})");
}

}  // namespace
}  // namespace tav
