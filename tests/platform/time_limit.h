#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>
#include <utility>

#include <gtest/gtest.h>

namespace tav::test {

// Runs the scenario on a thread of its own and waits up to `limit` for it. One still running then
// is stuck (a deadlock); a stuck thread can't be stopped, so the test program says so and ends
// with a failure instead of hanging. A finished one is joined, so its thread-local state (gtest's
// traces among it) is gone before the program's leak check.
template <class Scenario>
void within(std::chrono::seconds limit, Scenario scenario) {
    std::packaged_task<void()> task(std::move(scenario));
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    if (done.wait_for(limit) == std::future_status::timeout) {
        runner.detach();
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::fprintf(stderr, "%s.%s was still running after %lld s: stuck.\n",
                     test->test_suite_name(), test->name(), static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(1);
    }
    runner.join();
    done.get();
}

}  // namespace tav::test
