/*
 * Works out how many processors and how much memory this process can count on, from its affinity
 * mask and the kernel's text files. For the CPU quota, cgroup_cpu_folders matches the process's
 * cgroup paths to the mounted hierarchies, and cgroup_processors reads the quota files in the
 * folders found. The least quota wins, since a limit on an outer cgroup also binds those inside
 * it. A missing or unreadable quota counts as no limit.
 */
#include "platform/processors.h"

#include <sched.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "base/text_lines.h"
#include "platform/file_io.h"

namespace tav {

namespace {

// The newline that ends a kernel file is dropped, then the whole text must be a number: "-1\n"
// gives -1, while "max" and "12x" give nothing.
std::optional<int64_t> whole_number(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.remove_suffix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

// The fields of one line, split at spaces.
std::vector<std::string_view> fields_of(std::string_view line) {
    std::vector<std::string_view> fields;
    while (!line.empty()) {
        const std::size_t space = line.find(' ');
        // A space at the front adds no field, so runs of spaces leave no empty ones.
        if (space != 0) fields.push_back(line.substr(0, space));
        if (space == std::string_view::npos) break;
        line.remove_prefix(space + 1);
    }
    return fields;
}

// Compares whole entries between commas, so "cpu" is found in "cpu,cpuacct" but not in
// "cpuset,cpuacct".
bool holds_word(std::string_view list, std::string_view word) {
    bool found = false;
    while (!found) {
        const std::size_t comma = list.find(',');
        found = list.substr(0, comma) == word;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return found;
}

// The folders from the cgroup `path` up to the mount at `mount_point` of the hierarchy's `root`;
// none when the cgroup lies outside what is mounted there.
std::vector<std::string> folders_up(std::string_view mount_point, std::string_view root,
                                    std::string_view path) {
    // With a root other than "/" only that part of the hierarchy is mounted, so it is cut off the
    // path. A slash or the end must follow it: root "/a" holds "/a/b" but not "/ab".
    if (root != "/") {
        if (!path.starts_with(root) || (path.size() > root.size() && path[root.size()] != '/'))
            return {};
        path.remove_prefix(root.size());
    }
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    std::vector<std::string> folders;
    for (;;) {
        folders.push_back(std::string(mount_point) + std::string(path));
        if (path.empty()) break;
        path = path.substr(0, path.rfind('/'));
    }
    return folders;
}

std::optional<uint32_t> least(std::optional<uint32_t> a, std::optional<uint32_t> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

}  // namespace

std::optional<uint32_t> quota_processors(std::string_view quota, std::string_view period) {
    const std::optional<int64_t> q = whole_number(quota);
    const std::optional<int64_t> p = whole_number(period);
    if (!q || !p || *q <= 0 || *p <= 0) return std::nullopt;
    // Rounds up without adding to the quota first, which could overflow: 150000 in every 100000
    // gives 1 + 1 = 2, and 50000 gives 0 + 1 = 1.
    const int64_t whole = *q / *p + (*q % *p != 0 ? 1 : 0);
    return static_cast<uint32_t>(std::clamp<int64_t>(whole, 1, UINT32_MAX));
}

CgroupCpuFolders cgroup_cpu_folders(std::string_view mountinfo, std::string_view cgroups) {
    std::optional<std::string_view> v2_path;
    std::optional<std::string_view> v1_path;
    for (const std::string_view line : text_lines(cgroups)) {
        // "ID:CONTROLLERS:PATH"; cgroup v2's line is "0::PATH".
        const std::size_t first = line.find(':');
        const std::size_t second =
            first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view path = line.substr(second + 1);
        if (line.substr(0, first) == "0" && controllers.empty())
            v2_path = path;
        else if (holds_word(controllers, "cpu"))
            v1_path = path;
    }
    CgroupCpuFolders folders;
    for (const std::string_view line : text_lines(mountinfo)) {
        // ID PARENT MAJOR:MINOR ROOT MOUNT_POINT OPTIONS [OPTIONAL...] - TYPE SOURCE SUPER_OPTIONS
        const std::vector<std::string_view> fields = fields_of(line);
        // The number of optional fields varies, so the type and the super options are counted from
        // the lone dash; four fields from there on make dash[3] valid.
        const auto dash = std::find(fields.begin(), fields.end(), "-");
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4) continue;
        const std::string_view type = dash[1];
        // A mount that doesn't show the process's cgroup gives no folders, so a later mount of the
        // same type still gets its turn.
        if (type == "cgroup2" && v2_path && folders.v2.empty())
            folders.v2 = folders_up(fields[4], fields[3], *v2_path);
        else if (type == "cgroup" && v1_path && folders.v1.empty() && holds_word(dash[3], "cpu"))
            folders.v1 = folders_up(fields[4], fields[3], *v1_path);
    }
    return folders;
}

std::optional<uint32_t> cgroup_processors() {
    const std::optional<std::string> mountinfo = read_file_content("/proc/self/mountinfo");
    const std::optional<std::string> cgroups = read_file_content("/proc/self/cgroup");
    if (!mountinfo || !cgroups) return std::nullopt;
    const CgroupCpuFolders folders = cgroup_cpu_folders(*mountinfo, *cgroups);
    std::optional<uint32_t> limit;
    for (const std::string& folder : folders.v2) {
        const std::optional<std::string> cpu_max = read_file_content(folder + "/cpu.max");
        // The root of a cgroup v2 hierarchy has no cpu.max, so a folder without one is passed
        // over.
        if (!cpu_max) continue;
        const std::vector<std::string_view> fields = fields_of(*cpu_max);
        if (fields.size() == 2) limit = least(limit, quota_processors(fields[0], fields[1]));
    }
    for (const std::string& folder : folders.v1) {
        const std::optional<std::string> quota = read_file_content(folder + "/cpu.cfs_quota_us");
        const std::optional<std::string> period = read_file_content(folder + "/cpu.cfs_period_us");
        if (quota && period) limit = least(limit, quota_processors(*quota, *period));
    }
    return limit;
}

uint32_t usable_processors() {
    // Read at the first call and kept, so a quota changed later goes unseen, while the affinity
    // mask is asked for anew each time.
    static const std::optional<uint32_t> quota = cgroup_processors();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 1;
    const int count = CPU_COUNT(&allowed);
    const uint32_t mask = count > 0 ? static_cast<uint32_t>(count) : 1;
    return quota ? std::min(mask, *quota) : mask;
}

std::optional<uint64_t> meminfo_available(std::string_view meminfo) {
    constexpr std::string_view label = "MemAvailable:";
    std::size_t at = meminfo.find(label);
    // A match counts only at the start of a line; after one inside a line the search goes on a
    // character further.
    while (at != std::string_view::npos && at != 0 && meminfo[at - 1] != '\n')
        at = meminfo.find(label, at + 1);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = meminfo.substr(at + label.size());
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    uint64_t kib = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), kib);
    if (error != std::errc() || end == rest.data()) return std::nullopt;
    // The file counts in units of 1024 bytes: 20667 gives 21163008. A number whose product would
    // overflow is refused instead of wrapping round.
    if (kib > UINT64_MAX / 1024) return std::nullopt;
    return kib * 1024;
}

std::optional<uint64_t> available_memory() {
    const std::optional<std::string> text = read_file_content("/proc/meminfo");
    if (!text) return std::nullopt;
    return meminfo_available(*text);
}

}  // namespace tav
