#include "ai/device_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "ai/ai_paths.h"
#include "ai/device_report_p.h"
#include "ai/python_env.h"
#include "ai/run_captured.h"
#include "ai/speech_voices.h"
#include "base/process_setting.h"
#include "base/text_lines.h"
#include "export/probe_tool.h"
#include "model/data_folder.h"
#include "platform/file_io.h"
#include "platform/unicode.h"

namespace tav {
namespace fs = std::filesystem;
namespace {

#if defined(__x86_64__)
constexpr std::string_view architecture = "x86_64";
#elif defined(__aarch64__)
constexpr std::string_view architecture = "aarch64";
#else
constexpr std::string_view architecture = "unknown";
#endif

constexpr double gib = 1024.0 * 1024.0 * 1024.0;
// A card that reports less video memory than this is an integrated one's small carve-out.
constexpr double amd_card_min_bytes = 1'000'000'000.0;
constexpr double unused_python_min_gb = 0.05;

ProcessSetting<DeviceFiles>& files_setting() {
    static ProcessSetting<DeviceFiles> setting;
    return setting;
}

// A decimal floating-point word: an optional sign, a point, an exponent; the whole word, finite.
std::optional<double> decimal_number(std::string_view word) {
    if (word.starts_with('+') && !word.substr(1).starts_with('-')) word.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::string_view> first_line_starting(std::string_view text, std::string_view start) {
    for (const std::string_view line : text_lines(text))
        if (line.starts_with(start)) return line;
    return std::nullopt;
}

float memory_gb(const fs::path& meminfo) {
    const std::optional<std::string> text = read_file_content(meminfo);
    if (!text) return 0;
    const std::optional<std::string_view> line = first_line_starting(*text, "MemTotal");
    if (!line) return 0;
    const std::vector<std::string_view> words = split_at_white_space(*line);
    if (words.size() < 2) return 0;
    const std::optional<double> kib = decimal_number(words[1]);
    return kib ? static_cast<float>(*kib / 1024 / 1024) : 0;
}

std::string processor_name(const fs::path& cpuinfo) {
    const std::optional<std::string> text = read_file_content(cpuinfo);
    if (!text) return {};
    const std::optional<std::string_view> line = first_line_starting(*text, "model name");
    if (!line) return {};
    const std::size_t colon = line->find(':');
    if (colon == std::string_view::npos) return {};
    return std::string(trim(line->substr(colon + 1)));
}

// nvidia-smi's first line, "NAME, MIB": the card that counts.
void read_nvidia_card(DeviceReport& report) {
    const std::optional<std::string> answer = run_captured(
        "nvidia-smi", {"--query-gpu=name,memory.total", "--format=csv,noheader,nounits"});
    if (!answer) return;
    const std::vector<std::string_view> lines = text_lines(*answer);
    std::string_view line = lines.empty() ? std::string_view() : lines.front();
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t comma = line.find(',');
    const std::string_view name = trim(line.substr(0, comma));
    if (name.empty()) return;  // an empty answer names no card
    report.gpu = std::string(name);
    report.nvidia = true;
    if (comma == std::string_view::npos) return;
    std::string_view rest = line.substr(comma + 1);
    rest = rest.substr(0, rest.find(','));
    const std::optional<double> mib = decimal_number(trim(rest));
    report.gpu_gb = mib ? static_cast<float>(*mib / 1024) : 0;
}

// The kernel's AMD driver reports each card's video memory in bytes; the last large one wins.
void read_amd_card(DeviceReport& report, const fs::path& drm) {
    std::error_code error;
    for (fs::directory_iterator entry(drm, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::optional<std::string> text =
            read_file_content(entry->path() / "device" / "mem_info_vram_total");
        if (!text) continue;
        const std::optional<double> bytes = decimal_number(trim(*text));
        if (!bytes || *bytes <= amd_card_min_bytes) continue;
        report.gpu = "AMD graphics card";
        report.gpu_gb = static_cast<float>(*bytes / gib);
    }
}

}  // namespace

// "df -kP": one line per file system even for a long device name; the fourth word is the space
// available in KiB.
std::optional<float> free_disk_gb() {
    const std::optional<std::string> answer = run_captured("df", {"-kP", data_dir().string()});
    if (!answer) return std::nullopt;
    const std::vector<std::string_view> lines = text_lines(*answer);
    if (lines.size() < 2) return std::nullopt;
    const std::vector<std::string_view> words = split_at_white_space(lines[1]);
    if (words.size() < 4) return 0.0f;
    const std::optional<double> kib = decimal_number(words[3]);
    return kib ? static_cast<float>(*kib / 1024 / 1024) : 0.0f;
}

namespace {

std::optional<std::string> python_line() {
    const std::optional<std::string> python = find_python();
    if (!python) return std::nullopt;
    return run_captured(*python, {"--version"});
}

// Every regular file under the folder, links to files or folders not followed nor counted.
std::uintmax_t files_size(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    std::error_code error;
    for (fs::recursive_directory_iterator
             entry(folder, fs::directory_options::skip_permission_denied, error),
         end;
         !error && entry != end; entry.increment(error)) {
        std::error_code entry_error;
        const fs::file_status status = entry->symlink_status(entry_error);
        if (entry_error || !fs::is_regular_file(status)) continue;
        const std::uintmax_t size = entry->file_size(entry_error);
        if (!entry_error) bytes += size;
    }
    return bytes;
}

}  // namespace

bool wanted_models_need_python() {
    const std::string wanted = read_file_content(ai_dir() / "wanted.txt").value_or("");
    return std::ranges::any_of(text_lines(wanted), [](std::string_view line) {
        line = trim(line);
        return !line.empty() && !has_speech_program(line);
    });
}

DeviceFiles device_files() {
    return files_setting().get();
}

void set_device_files(DeviceFiles files) {
    files_setting().set(std::move(files));
}

std::uint64_t logical_cores(unsigned reported) {
    return std::max(reported, 1u);
}

DeviceReport lasting_device_facts() {
    const fs::path root = device_files().root;
    DeviceReport report;
    report.os = std::string("linux ") + std::string(architecture);
    report.cores = logical_cores(std::thread::hardware_concurrency());
    report.ram_gb = memory_gb(root / "proc" / "meminfo");
    report.cpu = processor_name(root / "proc" / "cpuinfo");
    read_nvidia_card(report);
    if (!report.gpu) read_amd_card(report, root / "sys" / "class" / "drm");
    report.python = python_line();
    report.ffmpeg = probe_tool("ffmpeg");
    if (run_captured("espeak-ng", {"--version"})) report.system_voice = "espeak-ng";
    report.apple = false;
    return report;
}

DeviceReport device_report() {
    DeviceReport report = lasting_device_facts();
    report.free_disk_gb = free_disk_gb();
    report.unused_python_gb = unused_python_size();
    return report;
}

std::optional<float> unused_python_size() {
    std::error_code error;
    if (!fs::exists(venv_dir(), error)) return std::nullopt;
    if (wanted_models_need_python()) return std::nullopt;
    const double gb = static_cast<double>(files_size(ai_dir())) / 1e9;
    if (gb <= unused_python_min_gb) return std::nullopt;
    return static_cast<float>(gb);
}

nlohmann::ordered_json device_report_json(const DeviceReport& report) {
    const auto or_null = [](const auto& value) -> nlohmann::ordered_json {
        return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
    };
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["os"] = report.os;
    json["cpu"] = report.cpu;
    json["cores"] = report.cores;
    json["ram_gb"] = report.ram_gb;
    json["gpu"] = or_null(report.gpu);
    json["gpu_gb"] = report.gpu_gb;
    json["nvidia"] = report.nvidia;
    json["apple"] = report.apple;
    json["free_disk_gb"] = or_null(report.free_disk_gb);
    json["python"] = or_null(report.python);
    json["ffmpeg"] = report.ffmpeg;
    json["system_voice"] = or_null(report.system_voice);
    json["unused_python_gb"] = or_null(report.unused_python_gb);
    return json;
}

}  // namespace tav
