// The agents' service under six of the largest requests at once, in 3 GiB of address space.
#include <sys/resource.h>

#include <chrono>
#include <cstddef>
#include <future>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/mcp/service/service_child.h"
#include "tests/platform/memory_cap.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// A tool call of 64 MiB whose argument is an array of ones: millions of values, more than a
// request may hold.
std::string largest_call() {
    const std::string head =
        R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"list_cards",)"
        R"("arguments":{"v":[1)";
    const std::string tail = "]}}}";
    const std::size_t size = std::size_t{64} << 20;
    std::string text = head;
    text.reserve(size);
    while (text.size() + 2 + tail.size() <= size)
        text += ",1";
    return text + tail;
}

// Each request is read within the memory budget or refused with -32600; the service stays up,
// answers /health throughout within the 2 s the service probe waits, and ends cleanly.
TEST(LargeRequests, SixOfTheLargestAtOnceFitInThreeGibibytes) {
    const test::TempDir temp;
    test::ServiceChild service(temp.path());
    const rlimit address_space{std::size_t{3} << 30, std::size_t{3} << 30};
    ASSERT_EQ(::prlimit(service.pid(), RLIMIT_AS, &address_space, nullptr), 0);

    const std::string request =
        test::http_request("POST", "/mcp", {"Content-Type: application/json"}, largest_call());
    std::vector<std::future<test::RawReply>> replies;
    for (int i = 0; i < 6; ++i) {
        replies.push_back(std::async(std::launch::async, [&] {
            return test::raw_exchange(service.port(), request, std::chrono::seconds(60));
        }));
    }
    auto slowest_health = Clock::duration::zero();
    while (replies.back().wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        const auto asked = Clock::now();
        EXPECT_EQ(test::raw_exchange(service.port(), test::http_request("GET", "/health")).status,
                  200);
        slowest_health = std::max(slowest_health, Clock::now() - asked);
    }
    EXPECT_LT(slowest_health, std::chrono::seconds(2));
    for (auto& reply : replies) {
        const test::RawReply got = reply.get();
        ASSERT_TRUE(got.answered);
        EXPECT_TRUE(got.status == 400 || got.status == 503) << got.status;
        EXPECT_EQ(json::parse(got.body).at("error").at("code"), -32600) << got.body;
    }
    const test::ProcessMemory memory = test::process_memory(service.pid());
    fmt::print("peak resident memory {} MiB\n", memory.peak >> 20);
    EXPECT_EQ(service.stop(), 0);
}

}  // namespace
}  // namespace tav
