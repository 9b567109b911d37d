/*
 * Builds the status report from saved render jobs and a service port, and checks its keys, its
 * count of running renders and the port it names. The jobs are records saved in a JobsWorld made
 * first in each test. The port comes from serving_port when that is set, otherwise from whoever
 * answers /health on TAVROLIN_PORT, so each test controls both.
 */
#include "mcp/status_report.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/tcp_socket.h"
#include "tests/jobs/jobs_world.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/scoped_env.h"

namespace tav {
namespace {

// serving_port set for one test.
class ServingPort {
  public:
    // exchange sets the new port and hands back the earlier one in a single step, which the
    // destructor then restores.
    explicit ServingPort(uint16_t port) : old_(serving_port.exchange(port)) {}
    ~ServingPort() { serving_port.store(old_); }

  private:
    uint16_t old_;
};

std::string unused_port() {
    auto listener = listen_loopback(0);
    // EXPECT and not ASSERT, which returns without a value and so cannot stand in a function
    // returning a string.
    EXPECT_TRUE(listener.has_value());
    return std::to_string(listener ? socket_port(listener->get()) : 0);
}

TEST(StatusReport, HasItsSevenKeysAndCountsOnlyRendersStillReporting) {
    const test::JobsWorld world;
    const test::ScopedEnv nobody("TAVROLIN_PORT", unused_port());
    const uint64_t now = *unix_now_secs();
    // Updates 0 s and 2 s old count as running, while c, silent for 31 s, does not. The ended jobs
    // d, e and f are as fresh as a, so only their state leaves them out, which makes 2. The first
    // row names std::tuple because the list's type is deduced from it.
    for (const auto& [id, state, updated] : {std::tuple{"a", "running", now},
                                             {"b", "running", now - 2},
                                             {"c", "running", now - 31},
                                             {"d", "done", now},
                                             {"e", "failed", now},
                                             {"f", "cancelled", now}}) {
        ASSERT_TRUE(save_render_job(test::job_record(id, state, now - 60, updated)).has_value());
    }
    const nlohmann::json report = status_report();
    EXPECT_EQ(report.size(), 7u) << report.dump();
    EXPECT_EQ(report.at("app"), "Tavrolin");
    EXPECT_EQ(report.at("version"), "0.0.45");
    EXPECT_EQ(report.at("jobs_running"), 2);
    EXPECT_TRUE(report.at("service").is_null());
    EXPECT_TRUE(report.at("ffmpeg").is_boolean());
    // Text or null both pass, so the test does not depend on what the machine has.
    EXPECT_TRUE(report.at("card_engine").is_string() || report.at("card_engine").is_null());
    EXPECT_TRUE(report.at("thorvg").is_string() || report.at("thorvg").is_null());
}

TEST(StatusReport, TheServiceIsThisProcesssPortOrOnlyTavrolinsOwnAnswer) {
    const test::JobsWorld world;
    test::FixtureServer server;
    const std::string port = server.base().substr(server.base().rfind(':') + 1);
    const test::ScopedEnv setting("TAVROLIN_PORT", port);

    server.route("/health", {200, "application/json", R"({"app":"Other"})"});
    EXPECT_TRUE(status_report().at("service").is_null());
    server.route("/health", {200, "application/json", R"({"app":"Tavrolin"})"});
    EXPECT_EQ(status_report().at("service"), std::stoi(port));
    {
        // Inside the service its own port counts, whatever TAVROLIN_PORT says, and nothing is
        // asked of the network.
        const ServingPort serving(4321);
        server.route("/health", {200, "application/json", R"({"app":"Other"})"});
        EXPECT_EQ(status_report().at("service"), 4321);
    }
}

}  // namespace
}  // namespace tav
