/*
 * Asks the service probe about a fixture HTTP server, a port nobody listens on, and a route that
 * answers late. Each test puts its port into TAVROLIN_PORT before it calls service_port(), and the
 * setting lasts as long as the test's scope. A probe yields either the parsed health answer or an
 * error text, and the checks look at whichever is due.
 */
#include "mcp/service_probe.h"

#include <string>

#include <gtest/gtest.h>

#include "model/service_port.h"
#include "platform/tcp_socket.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/scoped_env.h"

namespace tav {
namespace {

using namespace std::chrono_literals;

TEST(ServiceProbe, OnlyTavrolinsOwnHealthAnswerCountsAsRunning) {
    test::FixtureServer server;
    // The port is what follows the last colon, as the scheme has a colon of its own: a base ending
    // in :4567 gives 4567.
    const std::string port = server.base().substr(server.base().rfind(':') + 1);
    const test::ScopedEnv setting("TAVROLIN_PORT", port);
    const struct {
        const char* answer;
        const char* content_type;
        const char* why_not;  // empty: running; "parse error": the JSON reader's own message
    } cases[] = {
        {R"({"app":"Tavrolin","pid":12})", "application/json", ""},
        {R"({"app":"Other"})", "application/json", "Something else is using the port."},
        {R"({"status":"ok"})", "application/json", "Something else is using the port."},
        {R"(["Tavrolin"])", "application/json", "Something else is using the port."},
        {"<html>hello</html>", "text/html", "parse error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        server.route("/health", {200, c.content_type, c.answer});
        const auto probe = probe_service(service_port());
        if (std::string_view(c.why_not).empty()) {
            ASSERT_TRUE(probe.has_value()) << probe.error();
            EXPECT_EQ((*probe)["pid"], 12);
        } else {
            ASSERT_FALSE(probe.has_value());
            // A part of the message is enough, so the "parse error" row holds whatever else the
            // JSON reader adds.
            EXPECT_NE(probe.error().find(c.why_not), std::string::npos) << probe.error();
        }
    }
}

TEST(ServiceProbe, NothingOnThePortIsNotRunningWithTheSystemsReason) {
    uint16_t port = 0;
    {
        // Port 0 lets the system pick a free one. Its number is read while the listener is open,
        // and the block's end closes it, so the probe meets a refusal.
        auto listener = listen_loopback(0);
        ASSERT_TRUE(listener.has_value());
        port = socket_port(listener->get());
    }
    const test::ScopedEnv setting("TAVROLIN_PORT", std::to_string(port));
    const auto probe = probe_service(service_port());
    ASSERT_FALSE(probe.has_value());
    EXPECT_EQ(probe.error(), "Connection refused");
}

TEST(ServiceProbe, AServiceThatNeverAnswersIsGivenUpAfterTheReadTimeOut) {
    test::FixtureServer server;
    // The answer comes after 3 s and the limit is 1 s, so an end between 1 s and 2.5 s can only be
    // the limit's. It shows as an empty body, not as an error.
    server.route("/slow", {200, "text/plain", "late", 3s});
    const std::string port = server.base().substr(server.base().rfind(':') + 1);
    const test::ScopedEnv setting("TAVROLIN_PORT", port);
    const auto start = std::chrono::steady_clock::now();
    const auto body = local_http_request(service_port(), "GET", "/slow", 1s);
    const auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(body.has_value());
    EXPECT_EQ(*body, "");
    EXPECT_GE(took, 1s);
    EXPECT_LT(took, 2500ms);
}

}  // namespace
}  // namespace tav
