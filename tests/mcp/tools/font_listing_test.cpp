/*
 * Checks what the list_fonts tool answers when recommended fonts, a served catalogue and font
 * files on the computer overlap. The fixture gives a fresh session a catalogue route and three
 * installed files, and each test sends JSON text through the tool call and compares the reply with
 * rows built here. Rows run from recommended to catalogue to installed, and a limit cuts that
 * sequence from its end. The tests also cover queries, refused arguments and a catalogue that
 * cannot be reached.
 */
#include <gtest/gtest.h>

#include "model/enum_words.h"
#include "tests/mcp/tools/agent_session_fixture.h"

namespace tav {
namespace {

using nlohmann::json;

// A catalogue of nine families: "Caveat" and "Lobster" are recommended ones, the other seven are
// not; "Handlee" and "Sigma" are handwriting.
const std::string nine_family_catalog =
    ")]}'\n{\"familyMetadataList\": ["
    "{\"family\": \"Caveat\", \"category\": \"Handwriting\"},"
    "{\"family\": \"Alpha One\", \"category\": \"Display\"},"
    "{\"family\": \"Beta Two\", \"category\": \"Serif\"},"
    "{\"family\": \"Lobster\", \"category\": \"Display\"},"
    "{\"family\": \"Handlee\", \"category\": \"HANDWRITING\"},"
    "{\"family\": \"Gamma\", \"category\": \"sans-serif\"},"
    "{\"family\": \"Delta\", \"category\": \"Monospace\"},"
    "{\"family\": \"Sigma\", \"category\": \"Handwriting\"},"
    "{\"family\": \"Zeta\"}]}";

// Builds one expected row. Comparisons are on whole JSON values, so an extra or missing key in the
// tool's reply fails a test just as a wrong value does.
json font(std::string_view family, std::string_view style, std::string_view source) {
    return {{"family", family}, {"source", source}, {"style", style}};
}

// Takes the rows from RECOMMENDED_FONTS in table order, so the expectations follow the table when
// it changes, apart from the counts written out as numbers below.
json recommended_fonts() {
    json fonts = json::array();
    for (const RecommendedFont& row : RECOMMENDED_FONTS)
        fonts.push_back(font(row.family, row.style, "recommended"));
    return fonts;
}

class ListFontsTest : public test::AgentSessionTest {
  protected:
    // The body runs after the session member is built, so the session is already open when the
    // route and the font files appear.
    ListFontsTest() {
        server.route("/metadata/fonts",
                     {.content_type = "application/json", .body = nine_family_catalog});
        // Families come from file names alone: "Handlee" repeats the catalogue's, "caveat"
        // differs from the recommended "Caveat" in letter case only.
        for (const char* name : {"Hand_Drawn.ttf", "Handlee.ttf", "caveat.otf"})
            test::write_file(installed / name, "");
    }

    // The error is streamed only when the expectation fails, so it is not read from a successful
    // reply. A failed call gives a null JSON value, which then differs from the expected object.
    json list(std::string_view args) {
        const auto reply = test::call_with(session, "list_fonts", args);
        EXPECT_TRUE(reply.has_value()) << args << ": " << reply.error();
        return reply.value_or(json());
    }

    McpSession session = new_mcp_session(std::nullopt).session;
};

// The default list stops after Delta, leaving out Sigma, Zeta and the installed fonts, so the
// default limit equals the recommended count plus five. Caveat and Lobster are skipped in the
// catalogue because the recommended rows already hold them.
TEST_F(ListFontsTest, RecommendedThenCatalogueUpToSixty) {
    json sixty = recommended_fonts();
    for (const json& more :
         {font("Alpha One", "Display", "google"), font("Beta Two", "Serif", "google"),
          font("Handlee", "Handwriting", "google"), font("Gamma", "Sans serif", "google"),
          font("Delta", "Monospace", "google")})
        sixty.push_back(more);
    const json expected = {{"fonts", sixty}};
    // Arguments that are an array count as no arguments, so both calls give the default list.
    for (const char* args : {"{}", "[1]"}) {
        EXPECT_EQ(list(args), expected) << args;
    }
    // A whole number written as text or with a fraction is that number.
    EXPECT_EQ(list(R"({"limit": "10"})").at("fonts").size(), 10u);
    EXPECT_EQ(list(R"({"limit": 5.0})").at("fonts").size(), 5u);
    // A fraction other than zero is refused rather than rounded, unlike 5.0 above.
    EXPECT_EQ(test::call_with(session, "list_fonts", R"({"limit": 2.5})"),
              std::unexpected(std::string("limit must be a whole number.")));
    EXPECT_EQ(test::call_with(session, "list_fonts", R"({"limit": -5})"),
              std::unexpected(std::string("limit must be between 0 and 5000.")));
    EXPECT_EQ(test::call_with(session, "list_fonts", R"({"query": 3})"),
              std::unexpected(std::string("query must be text.")));
    // Listing fonts, refused calls included, must leave the project and its file path untouched.
    EXPECT_EQ(session.project, new_project());
    EXPECT_FALSE(session.path.has_value());
}

TEST_F(ListFontsTest, EveryFamilyOnceInSourceOrder) {
    // With room for everything, the installed Handlee is dropped because the catalogue has that
    // exact name, while caveat stays beside Caveat. Zeta has no category and is shown as Other,
    // and Hand_Drawn.ttf loses its underscore.
    json all = recommended_fonts();
    for (const json& more :
         {font("Alpha One", "Display", "google"), font("Beta Two", "Serif", "google"),
          font("Handlee", "Handwriting", "google"), font("Gamma", "Sans serif", "google"),
          font("Delta", "Monospace", "google"), font("Sigma", "Handwriting", "google"),
          font("Zeta", "Other", "google"), font("caveat", "", "this computer"),
          font("Hand Drawn", "", "this computer")})
        all.push_back(more);
    EXPECT_EQ(list(R"({"limit": 1000})"), json({{"fonts", all}}));
}

TEST_F(ListFontsTest, AQueryMatchesFamilyOrStyleInAnyLetterCase) {
    json hand = json::array();
    for (const RecommendedFont& row : RECOMMENDED_FONTS) {
        if (row.style == "Handwriting") hand.push_back(font(row.family, row.style, "recommended"));
    }
    // The limit of 17 further down relies on this count: 16 recommended rows and then Handlee,
    // which cuts off Sigma and Hand Drawn.
    ASSERT_EQ(hand.size(), 16u);
    hand.push_back(font("Handlee", "Handwriting", "google"));
    hand.push_back(font("Sigma", "Handwriting", "google"));
    // Installed fonts have an empty style, so Hand Drawn is found by its family name and caveat is
    // not found at all.
    hand.push_back(font("Hand Drawn", "", "this computer"));
    EXPECT_EQ(list(R"({"query": "HAND"})"), json({{"fonts", hand}}));
    EXPECT_EQ(list(R"({"query": "HAND", "limit": 17})")["fonts"],
              json(hand.begin(), hand.begin() + 17));

    EXPECT_EQ(list(R"({"query": "sans serif"})")["fonts"].size(), 14u);  // 13 recommended, Gamma
    EXPECT_EQ(list(R"({"query": "nothing like it"})"), json({{"fonts", json::array()}}));
}

TEST_F(ListFontsTest, ASmallLimitAsksNoOtherSource) {
    EXPECT_EQ(list(R"({"limit": 0})"), json({{"fonts", json::array()}}));
    const json recommended = recommended_fonts();
    EXPECT_EQ(list(R"({"limit": 3})"),
              json({{"fonts", json(recommended.begin(), recommended.begin() + 3)}}));
    // Neither call may reach the server, since the recommended rows alone satisfy limits of 0 and
    // 3.
    EXPECT_TRUE(server.requests().empty());
}

// Without a catalogue (the service down, or nothing answering: offline) the other sources still
// list, and the answer says it is partial; a list the recommended fonts fill needs no catalogue.
TEST_F(ListFontsTest, WithoutACatalogueTheOtherSourcesStillList) {
    // Handlee appears as an installed font here because no catalogue row repeats it. The installed
    // rows are in alphabetical order whatever the letter case, so caveat comes first.
    json expected = recommended_fonts();
    expected.push_back(font("caveat", "", "this computer"));
    expected.push_back(font("Hand Drawn", "", "this computer"));
    expected.push_back(font("Handlee", "", "this computer"));
    const json partial = {
        {"fonts", expected},
        {"note",
         "Couldn't reach the Google Fonts catalogue, so only the recommended fonts and the fonts "
         "on this computer are listed. Any Google font name still works in add_text once Google "
         "Fonts can be reached."},
        {"partial", true}};
    server.route("/metadata/fonts", {.status = 500, .body = "down"});
    EXPECT_EQ(list("{}"), partial);

    // The first case had a server that answered with an error; this one points the catalogue at a
    // local port where no answer is expected. Both must give the same partial reply.
    WebFontService offline = web_font_service();
    offline.catalog_base = "http://127.0.0.1:1";
    set_web_font_service(offline);
    EXPECT_EQ(list("{}"), partial);
    // Three recommended rows fill this limit, so the reply carries neither the note nor the
    // partial flag even while offline.
    EXPECT_EQ(list(R"({"limit": 3})"),
              json({{"fonts", json(expected.begin(), expected.begin() + 3)}}));
}

}  // namespace
}  // namespace tav
