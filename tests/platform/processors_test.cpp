#include "platform/processors.h"

#include <sched.h>

#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/platform/affinity_child.h"

namespace tav {
namespace {

TEST(Processors, CountsTheProcessorsThisProcessMayUse) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(usable_processors(), static_cast<uint32_t>(CPU_COUNT(&allowed)));
    EXPECT_GE(usable_processors(), 1u);
    EXPECT_TRUE(available_memory().has_value()) << "/proc/meminfo says MemAvailable";
}

TEST(Processors, FollowTheAffinityAChildIsGiven) {
    for (const unsigned processors : {1u, 2u}) {
        const std::optional<uint32_t> usable =
            test::measured_on_processors(processors, [] { return usable_processors(); });
        if (!usable)
            GTEST_SKIP() << "this process may use fewer than " << processors << " processors";
        EXPECT_EQ(*usable, processors);
    }
}

TEST(Processors, ReadsTheMemoryAvailable) {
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
