#pragma once

#include <sys/types.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "cards/browser_runs_p.h"
#include "tests/platform/process_groups.h"

namespace tav::test {

// Nothing of the browser is left: no running process of its group, no record, no profile.
inline void expect_no_traces(pid_t browser, const std::filesystem::path& profile) {
    expect_group_ended(browser);
    EXPECT_FALSE(std::filesystem::exists(browser_run_record_path(browser)));
    EXPECT_FALSE(std::filesystem::exists(profile));
}

}  // namespace tav::test
