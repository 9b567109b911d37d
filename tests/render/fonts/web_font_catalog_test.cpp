#include "render/fonts/web_font_catalog.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/render/fonts/font_service_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

TEST(CatalogEntries, FamiliesAndCategories) {
    const json list = json::parse(R"([
        {"family": "Alpha Sans", "category": "SANS_SERIF"},
        {"family": "Beta Script", "category": "DISPLAY"},
        {"family": "Beta Script"},
        {"family": 7, "category": "Serif"},
        {"category": "Serif"},
        "Gamma",
        {"family": "Gamma Book", "category": "serif"},
        {"family": "Delta", "category": "Sans Serif"},
        {"family": "Delta Two", "category": "sans-serif"},
        {"family": "Epsilon", "category": "Handwriting"},
        {"family": "Zeta", "category": "monospace"},
        {"family": "Eta", "category": ""},
        {"family": "Theta", "category": 3}
    ])");
    const std::vector<WebFont> expected = {
        {"Alpha Sans", "sans_serif"}, {"Beta Script", "Display"}, {"Beta Script", "Other"},
        {"Gamma Book", "Serif"},      {"Delta", "Sans serif"},    {"Delta Two", "Sans serif"},
        {"Epsilon", "Handwriting"},   {"Zeta", "Monospace"},      {"Eta", "Other"},
        {"Theta", "Other"},
    };
    EXPECT_EQ(catalog_families(list.get_ref<const json::array_t&>()), expected);
}

class WebFontCatalogTest : public test::FontServiceTest {
  protected:
    fs::path cache() const { return fonts_folder() / "google-catalog.json"; }
    const std::vector<WebFont> fixture_fonts = {{"Fixture Sans", "Sans serif"},
                                                {"Fixture Mono", "Monospace"}};
};

// The first call fetches and keeps the answer exactly as received; later calls read only it.
TEST_F(WebFontCatalogTest, FetchedOnceThenCached) {
    const std::string doubled = ")]}'" + test::catalog_answer;
    server.route("/metadata/fonts", {.body = doubled});
    EXPECT_EQ(web_font_catalog(), fixture_fonts);
    EXPECT_EQ(test::read_file(cache()), doubled);
    EXPECT_EQ(web_font_catalog(), fixture_fonts);
    EXPECT_EQ(targets(), std::vector<std::string>{"/metadata/fonts"});
}

// Neither a failed fetch nor an answer that is no catalogue is kept, so the next call asks again.
TEST_F(WebFontCatalogTest, OnlyACatalogueIsCached) {
    const test::FixtureResponse answers[] = {
        {.status = 404, .body = "gone"},
        {.content_type = "text/html", .body = "<!doctype html><p>Sign in</p>"},
        {.body = R"({"familyMetadataList": {"family": "Not a list"}})"},
        {.body = R"({"familyMetadataList": [], "deep": )" + std::string(100, '[') +
                 std::string(100, ']') + "}"},
        {.body = R"({"familyMetadataList": [{"family": "Endless"},)", .endless = true},
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(answer.body);
        server.route("/metadata/fonts", answer);
        EXPECT_TRUE(web_font_catalog().empty());
        EXPECT_FALSE(fs::exists(cache()));
    }
    server.route("/metadata/fonts", {.body = test::catalog_answer});
    EXPECT_EQ(web_font_catalog(), fixture_fonts);
    EXPECT_EQ(server.requests().size(), std::size(answers) + 1);
}

// A cache file that is not a catalogue gives an empty list for good and stays as it is.
TEST_F(WebFontCatalogTest, BrokenCacheStays) {
    test::write_file(cache(), "not json");
    EXPECT_TRUE(web_font_catalog().empty());
    EXPECT_TRUE(web_font_catalog().empty());
    EXPECT_EQ(test::read_file(cache()), "not json");
    EXPECT_TRUE(server.requests().empty());
}

// A catalogue of a great many families is read in one linear pass, brackets inside names included
// (a quadratic reading takes about half a minute here).
// Reading grows with the catalogue's length, not with its square: thirty times the families may
// take at most 300 times as long (a quadratic reading would take 900 times), compared with the
// best of three readings of the smaller one, so a busy machine does not decide it.
TEST_F(WebFontCatalogTest, HugeCataloguesReadQuickly) {
    auto catalogue_of = [](int families) {
        std::string text = R"({"familyMetadataList": [)";
        text.reserve(static_cast<std::size_t>(families) * 48);
        for (int i = 0; i < families; ++i) {
            if (i > 0) text += ',';
            text += R"({"family": "F[{)" + std::to_string(i) + R"(", "category": "Serif"})";
        }
        return text + "]}";
    };
    using Seconds = std::chrono::duration<double>;
    auto read_timed = [&](std::vector<WebFont>& read) {
        const auto start = std::chrono::steady_clock::now();
        read = web_font_catalog();
        return Seconds(std::chrono::steady_clock::now() - start).count();
    };
    std::vector<WebFont> read;
    test::write_file(cache(), catalogue_of(10'000));
    double small = 1e30;
    for (int round = 0; round < 3; ++round)
        small = std::min(small, read_timed(read));
    ASSERT_EQ(read.size(), std::size_t{10'000});

    test::write_file(cache(), catalogue_of(300'000));
    const double huge = read_timed(read);
    ASSERT_EQ(read.size(), std::size_t{300'000});
    EXPECT_EQ(read.back(), (WebFont{"F[{299999", "Serif"}));
    EXPECT_LT(huge, small * 300.0) << huge << " s against " << small << " s";
}

}  // namespace
}  // namespace tav
