#include "render/fonts/font_download_p.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/render/fonts/font_service_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

using FontDownloadTest = test::FontServiceTest;

// The request carries the trimmed family (spaces as "+", everything else outside the unreserved
// characters percent-encoded) and curl's user agent; the file keeps the untrimmed name and is the
// font the CSS linked to, quoted or not.
TEST_F(FontDownloadTest, RequestsAndSavesTheFamily) {
    const struct {
        std::string family;
        std::string target;
        std::string file;
        const std::string& font;
    } cases[] = {
        {"Open Sans", "/css2?family=Open+Sans", "Open Sans.ttf", test::hack_file},
        {" Fixture Sans  ", "/css2?family=Fixture+Sans", " Fixture Sans  .ttf", test::inter_file},
        {"A/B", "/css2?family=A%2FB", "A_B.ttf", test::hack_file},
        {"Fun & Games+1", "/css2?family=Fun+%26+Games%2B1", "Fun & Games+1.ttf", test::hack_file},
        {"Zoë?x=1#y", "/css2?family=Zo%C3%AB%3Fx%3D1%23y", "Zoë?x=1#y.ttf", test::hack_file},
        {"..", "/css2?family=..", "...ttf", test::hack_file},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        const std::size_t before = server.requests().size();
        const auto path = download_font_family(c.family);
        ASSERT_TRUE(path) << path.error();
        EXPECT_EQ(*path, fonts_folder() / c.file);
        EXPECT_EQ(test::read_file(*path), test::read_file(c.font));
        const std::vector<test::FixtureRequest> requests = server.requests();
        ASSERT_EQ(requests.size(), before + 2);
        EXPECT_EQ(requests[before].target, c.target);
        EXPECT_EQ(requests[before].user_agent, "curl/8");
    }
}

// A family whose file is there is answered at once, whatever the file holds.
TEST_F(FontDownloadTest, ExistingFileIsKept) {
    const fs::path existing = fonts_folder() / "Kept Family.ttf";
    test::write_file(existing, "not a font");
    EXPECT_EQ(download_font_family("Kept Family"), existing);
    EXPECT_EQ(test::read_file(existing), "not a font");
    EXPECT_TRUE(server.requests().empty());
}

// Every failure says what went wrong and leaves nothing in the fonts folder.
TEST_F(FontDownloadTest, FailuresLeaveNothing) {
    const struct {
        const char* family;
        const char* error;
    } cases[] = {
        {"Missing", "Google Fonts has no font called \"Missing\"."},
        {"No Link", "No download link in Google's answer."},
        {"Unclosed", "Bad download link."},
        {"Local File", "Bad download link."},
        {"Gone File", "The font download failed."},
        {"Html Page", "Google's answer for \"Html Page\" is not a font file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        const auto path = download_font_family(c.family);
        ASSERT_FALSE(path);
        EXPECT_EQ(path.error(), c.error);
        EXPECT_TRUE(fonts_folder_names().empty());
    }
}

// curl's time limit ends a late answer, of the CSS or of the file; a CSS answer that never came
// says the service was out of reach, not that it has no such font.
TEST_F(FontDownloadTest, LateAnswersTimeOut) {
    WebFontService service = web_font_service();
    service.css_time = service.file_time = std::chrono::milliseconds(300);
    set_web_font_service(service);
    EXPECT_EQ(download_font_family("Slow Css"),
              std::unexpected(std::string("Couldn't reach Google Fonts; \"Slow Css\" wasn't "
                                          "downloaded.")));
    EXPECT_EQ(download_font_family("Slow File"),
              std::unexpected(std::string("The font download failed.")));
    EXPECT_TRUE(fonts_folder_names().empty());
}

// An answer without end stops at its byte limit, long before curl's time limit, and nothing is
// kept of it.
TEST_F(FontDownloadTest, EndlessAnswersStopAtTheirLimit) {
    WebFontService service = web_font_service();
    service.file_bytes = std::size_t{1} << 20;
    set_web_font_service(service);
    const std::string files = server.base() + "/files/";
    server.route("/css2?family=Endless+Css", {.body = "@font-face { ", .endless = true});
    server.route("/css2?family=Endless+File", {.body = css_for(files + "endless.ttf")});
    server.route("/files/endless.ttf", {.body = test::read_file(test::hack_file), .endless = true});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(download_font_family("Endless Css"),
              std::unexpected(std::string("Google Fonts has no font called \"Endless Css\".")));
    EXPECT_EQ(download_font_family("Endless File"),
              std::unexpected(std::string("The font download failed.")));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(fonts_folder_names().empty());
}

// Offline: nothing answers at the service's address.
TEST_F(FontDownloadTest, AnUnreachableServiceIsNotAMissingFont) {
    WebFontService service = web_font_service();
    service.css_base = "http://127.0.0.1:1";
    set_web_font_service(service);
    EXPECT_EQ(
        download_font_family("Caveat"),
        std::unexpected(std::string("Couldn't reach Google Fonts; \"Caveat\" wasn't downloaded.")));
    EXPECT_TRUE(fonts_folder_names().empty());
}

TEST_F(FontDownloadTest, WithoutCurl) {
    test::TempDir empty;
    test::ScopedEnv path("PATH", empty.path().string());
    EXPECT_EQ(download_font_family("Open Sans"),
              std::unexpected(std::string("curl isn't available: No such file or directory.")));
    EXPECT_TRUE(server.requests().empty());
}

// Plain http is refused, for the service and for the link in its answer, unless it is a test's
// own server on 127.0.0.1.
TEST_F(FontDownloadTest, HttpsOnly) {
    const std::string elsewhere = "http://localhost:" + server.base().substr(17);
    server.route("/css2?family=Plain+Link", {.body = css_for(elsewhere + "/files/hack.ttf")});
    EXPECT_EQ(download_font_family("Plain Link"),
              std::unexpected(std::string("Bad download link.")));
    EXPECT_EQ(targets(), std::vector<std::string>{"/css2?family=Plain+Link"});

    WebFontService service = web_font_service();
    service.css_base = elsewhere;
    set_web_font_service(service);
    EXPECT_EQ(download_font_family("Open Sans"),
              std::unexpected(std::string("Google Fonts has no font called \"Open Sans\".")));
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(fonts_folder_names().empty());
}

// Downloads of one family at the same time each write a file of their own; all end with the
// family's whole file and no leftovers.
TEST_F(FontDownloadTest, SimultaneousDownloadsOfOneFamily) {
    server.route("/css2?family=Twice", {.body = css_for(server.base() + "/files/twice.ttf")});
    server.route("/files/twice.ttf", {.body = test::read_file(test::hack_file),
                                      .delay = std::chrono::milliseconds(300)});
    std::vector<std::expected<fs::path, std::string>> results(4);
    {
        std::vector<std::jthread> downloads;
        for (auto& result : results)
            downloads.emplace_back([&result] { result = download_font_family("Twice"); });
    }
    for (const auto& result : results) {
        ASSERT_TRUE(result) << result.error();
        EXPECT_EQ(*result, fonts_folder() / "Twice.ttf");
    }
    EXPECT_EQ(test::read_file(fonts_folder() / "Twice.ttf"), test::read_file(test::hack_file));
    EXPECT_EQ(fonts_folder_names(), std::vector<std::string>{"Twice.ttf"});
}

}  // namespace
}  // namespace tav
