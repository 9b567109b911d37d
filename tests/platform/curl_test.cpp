/*
 * Checks when plain http is allowed and how run_curl behaves against a small server on the
 * loopback address. run_curl takes the base, the url, a time limit, an output limit and extra curl
 * options. Its result has two levels: an error means curl could not be started, while a refused or
 * cut-off transfer still gives a result, to be judged by exit_code and output_dropped. The server
 * records the requests it gets, which lets a test show that nothing was sent.
 */
#include "platform/curl.h"

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/platform/fixture_server.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

using std::chrono::seconds;

TEST(PlainHttp, OnlyBetweenLoopbackAddresses) {
    struct Case {
        const char* base;
        const char* url;
        bool allowed;
    };
    // Both sides must name the literal loopback address, with or without a port. A host that
    // merely begins with those digits is refused, and so is the name localhost on either side. An
    // https url gives false too, even with a loopback base.
    const Case cases[] = {
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080/a", true},
        {"http://127.0.0.1", "http://127.0.0.1/a", true},
        {"http://127.0.0.1:8080", "http://127.0.0.1.example.com/a", false},
        {"http://127.0.0.1:8080", "http://localhost:8080/a", false},
        {"http://localhost:8080", "http://127.0.0.1:8080/a", false},
        {"https://fonts.google.com", "http://127.0.0.1/a", false},
        {"http://127.0.0.1:8080", "https://example.com/a", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plain_http_allowed(c.base, c.url), c.allowed) << c.base << " " << c.url;
    }
}

class CurlTest : public ::testing::Test {
  protected:
    // Keeps curl from sending loopback requests through a proxy set in the environment. gtest
    // builds the fixture anew for each test, so the server's list of requests starts empty.
    test::ScopedEnv no_proxy{"no_proxy", "127.0.0.1"};
    test::FixtureServer server;
};

TEST_F(CurlTest, FetchesWithTheOptionsGiven) {
    server.route("/answer", {.body = "hello"});
    const auto result =
        run_curl(server.base(), server.base() + "/answer", seconds(10), 1024, {"-A", "probe/1"});
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->exit_code, 0);
    EXPECT_EQ(result->output, "hello");
    // Must stop the test on failure, as the next line reads the first entry.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].user_agent, "probe/1");
}

// A .curlrc that would add to every answer changes nothing.
TEST_F(CurlTest, TheUsersCurlSettingsAreNotRead) {
    server.route("/answer", {.body = "hello"});
    const test::TempDir home;
    test::write_file(home.path() / ".curlrc", "write-out = \"from .curlrc\"\n");
    const test::ScopedEnv home_env("HOME", home.path().string());
    // curl also looks for its settings in this folder, ahead of HOME. Left set, it could hide the
    // planted file, and the test would pass without proving anything.
    const test::ScopedEnv config_env("XDG_CONFIG_HOME", std::nullopt);
    const auto result = run_curl(server.base(), server.base() + "/answer", seconds(10), 1024, {});
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->output, "hello");
}

// Plain http to the loopback address is refused unless the base is such an address too.
TEST_F(CurlTest, RefusesPlainHttpForAnHttpsBase) {
    server.route("/answer", {.body = "hello"});
    const auto result =
        run_curl("https://fonts.google.com", server.base() + "/answer", seconds(10), 1024, {});
    ASSERT_TRUE(result) << result.error();
    // The refusal comes from curl's own exit code, not as an error of run_curl, and the empty
    // request list shows it came before anything was sent.
    EXPECT_NE(result->exit_code, 0);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CurlTest, AnEndlessAnswerStopsAtItsLimit) {
    server.route("/endless", {.body = "0123456789", .endless = true});
    const auto start = std::chrono::steady_clock::now();
    const auto result = run_curl(server.base(), server.base() + "/endless", seconds(10), 4096, {});
    ASSERT_TRUE(result) << result.error();
    // Non-zero means that more arrived than the 4096 bytes kept.
    EXPECT_NE(result->output_dropped, 0u);
    // Well under the 10 s time limit, so it was the output limit that ended the transfer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, seconds(5));
}

TEST(Curl, MissingProgramIsASentence) {
    test::TempDir empty;
    // With an empty folder as the whole PATH no curl can be found. The error is the bare system
    // sentence, without the name of a program.
    test::ScopedEnv path("PATH", empty.path().string());
    EXPECT_EQ(run_curl("https://example.com", "https://example.com/", seconds(1), 1, {}),
              std::unexpected(std::string("No such file or directory.")));
}

}  // namespace
}  // namespace tav
