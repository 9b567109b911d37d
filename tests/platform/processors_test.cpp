/*
 * Checks how many processors and how much memory this process may use. Two tests ask the running
 * system, one of them in a child with a narrowed affinity. The others feed fixed text to the
 * parsers behind those answers: CPU quotas, the cgroup folders named by mountinfo and the cgroup
 * list, and meminfo. Text that can't be understood must give no value or no folders.
 */
#include "platform/processors.h"

#include <sched.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/affinity_child.h"

namespace tav {
namespace {

TEST(Processors, CountsTheProcessorsThisProcessMayUse) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    const auto mask = static_cast<uint32_t>(CPU_COUNT(&allowed));
    // The affinity mask is the upper bound, and a cgroup quota can only lower it. With no quota,
    // value_or(mask) makes both sides of the min equal.
    EXPECT_EQ(usable_processors(), std::min(mask, cgroup_processors().value_or(mask)));
    EXPECT_GE(usable_processors(), 1u);
    EXPECT_TRUE(available_memory().has_value()) << "/proc/meminfo says MemAvailable";
}

TEST(Processors, FollowTheAffinityAChildIsGiven) {
    for (const unsigned processors : {1u, 2u}) {
        const std::optional<uint32_t> usable =
            test::measured_on_processors(processors, [] { return usable_processors(); });
        // The skip ends the whole test, so with a single processor the first round is still
        // checked.
        if (!usable)
            GTEST_SKIP() << "this process may use fewer than " << processors << " processors";
        EXPECT_EQ(*usable, processors);
    }
}

TEST(Processors, ACpuQuotaGivesItsProcessorsRoundedUp) {
    // Part of a processor counts as a whole one: 150000 / 100000 = 1.5 gives 2, and even 1 /
    // 1000000 gives 1. A newline at the end is accepted, as in a file's text. No limit, a negative
    // quota, a zero period and trailing words give no value.
    const struct {
        std::string_view quota;
        std::string_view period;
        std::optional<uint32_t> processors;
    } cases[] = {
        {"150000", "100000", 2},
        {"50000", "100000", 1},
        {"200000\n", "100000\n", 2},
        {"400000", "100000", 4},
        {"1", "1000000", 1},
        {"max", "100000", std::nullopt},
        {"-1", "100000", std::nullopt},
        {"100000", "0", std::nullopt},
        {"lots", "100000", std::nullopt},
        {"", "100000", std::nullopt},
        {"100000 5", "100000", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quota_processors(c.quota, c.period), c.processors)
            << c.quota << " / " << c.period;
}

TEST(Processors, FindsTheCgroupFoldersWhoseQuotasBindTheProcess) {
    using Folders = std::vector<std::string>;
    // In each line the fourth field is the part of the hierarchy that is mounted and the fifth is
    // where. The file system type and its options follow the lone dash.
    const std::string unified =
        "30 23 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 "
        "rw,nsdelegate\n";
    const std::string hybrid =
        "31 24 0:27 / /sys/fs/cgroup/cpu,cpuacct rw,relatime shared:9 - cgroup cgroup "
        "rw,cpu,cpuacct\n"
        "32 24 0:28 / /sys/fs/cgroup/cpuset rw,relatime shared:10 - cgroup cgroup rw,cpuset\n"
        "33 24 0:29 / /sys/fs/cgroup/unified rw,relatime shared:11 - cgroup2 cgroup2 rw\n";
    // A container's view: only its own part of the hierarchy is mounted.
    const std::string rooted =
        "40 39 0:30 /docker/abc /sys/fs/cgroup/cpu ro,relatime - cgroup cgroup ro,cpu\n";
    // Folders run from the process's own cgroup up to the mount point, because a parent's quota
    // binds it too. For a partial mount the mounted root is cut off first: /docker/abc/job becomes
    // /job below /sys/fs/cgroup/cpu. The cut respects whole names, so /docker/abcd is not inside
    // /docker/abc, and cpuacct alone doesn't count as cpu.
    const struct {
        const char* name;
        std::string mountinfo;
        std::string cgroups;
        Folders v2;
        Folders v1;
    } cases[] = {
        {"unified",
         unified,
         "0::/user.slice/app.scope\n",
         {"/sys/fs/cgroup/user.slice/app.scope", "/sys/fs/cgroup/user.slice", "/sys/fs/cgroup"},
         {}},
        {"a namespace's root", unified, "0::/\n", {"/sys/fs/cgroup"}, {}},
        {"hybrid",
         hybrid,
         "4:cpu,cpuacct:/docker/abc\n3:cpuset:/\n0::/\n",
         {"/sys/fs/cgroup/unified"},
         {"/sys/fs/cgroup/cpu,cpuacct/docker/abc", "/sys/fs/cgroup/cpu,cpuacct/docker",
          "/sys/fs/cgroup/cpu,cpuacct"}},
        {"cpuacct is not cpu", hybrid, "2:cpuacct:/x\n", {}, {}},
        {"a mount of part of the hierarchy",
         rooted,
         "1:cpu:/docker/abc/job\n",
         {},
         {"/sys/fs/cgroup/cpu/job", "/sys/fs/cgroup/cpu"}},
        {"a cgroup outside the mounted part", rooted, "1:cpu:/docker/abcd\n", {}, {}},
        {"nothing mounted", "", "0::/user.slice\n", {}, {}},
        {"garbled", "1 2 3\n- - -\n", "nonsense\n::\n", {}, {}},
    };
    for (const auto& c : cases) {
        const CgroupCpuFolders folders = cgroup_cpu_folders(c.mountinfo, c.cgroups);
        EXPECT_EQ(folders.v2, c.v2) << c.name;
        EXPECT_EQ(folders.v1, c.v1) << c.name;
    }
}

TEST(Processors, ReadsTheMemoryAvailable) {
    // The figure is in units of 1024 bytes, so 21163364 kB is 21671284736 bytes. A reading of 0 is
    // a value, unlike a missing line. The name must match in full, and a number too large for 64
    // bits gives no value instead of wrapping.
    const struct {
        std::string_view meminfo;
        std::optional<uint64_t> bytes;
    } cases[] = {
        {"MemTotal:       24682108 kB\nMemFree:        19114376 kB\n"
         "MemAvailable:   21163364 kB\nBuffers:          221260 kB\n",
         uint64_t{21163364} * 1024},
        {"MemAvailable: 0 kB\n", 0},
        {"MemTotal:       24682108 kB\nMemFree:        19114376 kB\n", std::nullopt},
        {"NotMemAvailable: 5 kB\n", std::nullopt},
        {"MemAvailable:   lots\n", std::nullopt},
        {"MemAvailable: 99999999999999999999 kB\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(meminfo_available(c.meminfo), c.bytes) << c.meminfo;
}

}  // namespace
}  // namespace tav
