#include "mcp/tools/listing_tools.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/model_catalogue.h"
#include "direction/snippet_table.h"
#include "direction/template_table.h"
#include "mcp/tools/agent_listings.h"
#include "tests/mcp/tools/agent_session_fixture.h"
#include "tests/mcp/tools/json_keys.h"

namespace tav {
namespace {

using nlohmann::json;

// A computer on which every model runs well.
DeviceReport roomy_computer() {
    DeviceReport report;
    report.os = "linux x86_64";
    report.cores = 32;
    report.ram_gb = 512.0f;
    report.gpu = "Big card";
    report.gpu_gb = 80.0f;
    report.nvidia = true;
    report.free_disk_gb = 10000.0f;
    report.python = "Python 3.11.2";
    report.ffmpeg = true;
    report.system_voice = "espeak-ng";
    return report;
}

// A computer without a speech engine, Python or disk space.
DeviceReport bare_computer() {
    DeviceReport report;
    report.os = "linux x86_64";
    report.ram_gb = 1.0f;
    report.free_disk_gb = 0.5f;
    return report;
}

std::vector<std::string> texts_under(const json& rows, const char* key) {
    std::vector<std::string> texts;
    for (const json& row : rows)
        texts.push_back(row.at(key));
    return texts;
}

TEST(AgentListings, ModelsShowTheirVoicesPurposeAndWhoSetsThemUp) {
    const json models = model_listing(ai_models(), roomy_computer());
    ASSERT_EQ(models.size(), 9u);
    for (const json& model : models) {
        const std::string id = model.at("id");
        EXPECT_EQ(test::keys_of(model),
                  (std::vector<std::string>{"commercial_use", "fit", "id", "license", "name",
                                            "purpose", "set_up_by_hand", "voices", "why"}))
            << id;
        EXPECT_EQ(model.at("set_up_by_hand"), id == "acestep") << id;
        EXPECT_EQ(model.at("fit"), "Runs well here") << id;
    }
    EXPECT_EQ(models[0].at("id"), "system");
    EXPECT_EQ(models[0].at("voices"), json({"default"}));
    EXPECT_EQ(models[0].at("purpose"), "Voice");
    EXPECT_EQ(models[5].at("id"), "composer");
    EXPECT_EQ(models[5].at("voices"), json::array());
    EXPECT_EQ(models[5].at("purpose"), "Music");
    EXPECT_EQ(models[1].at("id"), "kokoro");
    EXPECT_FALSE(models[1].at("voices").empty());
}

// The fit is judged against the report the caller gives, not one measured here.
TEST(AgentListings, ModelsFitTheGivenComputer) {
    const json models = model_listing(ai_models(), bare_computer());
    EXPECT_EQ(models[0].at("fit"), "Too heavy for this computer");
    EXPECT_EQ(models[0].at("why"), "No speech engine found (install espeak-ng on Linux).");
    EXPECT_EQ(models[5].at("fit"), "Runs well here");
    EXPECT_EQ(models[5].at("why"), "Built into the app.");
}

TEST(AgentListings, LayoutHasCardSearchesEveryGroupDepthFirst) {
    Project project = new_project();
    const auto item = [&](Kind kind) {
        return LayoutNode{LayoutNode::Item{new_element(project, std::move(kind), {})}};
    };
    const auto text = [&] { return item(Text{"Hi", 60.0f, "Clean"}); };
    const auto card = [&] { return item(Web{*new_card("stat"), 800.0f, 400.0f, 0.0f, 0.0f}); };
    const auto row = [](std::vector<LayoutNode> children) {
        return LayoutNode{LayoutNode::Row{std::move(children)}};
    };
    const auto column = [](std::vector<LayoutNode> children) {
        return LayoutNode{LayoutNode::Column{std::move(children), true}};
    };
    struct Case {
        const char* what;
        LayoutNode tree;
        bool has_card;
    };
    const std::vector<Case> cases = {
        {"a text", text(), false},
        {"a card", card(), true},
        {"an empty row", row({}), false},
        {"texts and drawings", row({text(), column({item(Drawing{"Star"}), text()})}), false},
        {"a card deep in the last group", row({text(), column({text(), row({card()})})}), true},
        {"a card first in a column", column({card(), text()}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(layout_has_card(c.tree), c.has_card) << c.what;
}

class ListingToolsTest : public test::AgentSessionTest {};

TEST_F(ListingToolsTest, ListOptionsGivesItsTenLists) {
    const json options = option_lists(roomy_computer());
    EXPECT_EQ(test::keys_of(options),
              (std::vector<std::string>{"backgrounds", "drawings", "emphasis", "exits",
                                        "hand_looks", "hands", "models", "music_moods",
                                        "recommended_fonts", "reveals"}));

    const json& hands = options.at("hands");
    ASSERT_EQ(hands.size(), 10u);
    // The marker photo is the program's own picture, credited as such.
    EXPECT_EQ(hands[0], json({{"credit", "Tavrolin's own picture"},
                              {"id", "photo-marker"},
                              {"name", "Real hand"}}));
    EXPECT_EQ(hands[4], json({{"credit", "Fluent Emoji by Microsoft (MIT)"},
                              {"id", "soft3d-medium-dark"},
                              {"name", "3D med-dark"}}));
    EXPECT_EQ(
        hands[9],
        json({{"credit", "OpenMoji (CC BY-SA 4.0)"}, {"id", "openmoji"}, {"name", "Outlined"}}));

    EXPECT_EQ(texts_under(options.at("hand_looks"), "key"),
              (std::vector<std::string>{"classic", "gallery", "shaded", "custom"}));
    EXPECT_EQ(options.at("hand_looks")[3],
              json({{"key", "custom"}, {"label", "My own hand (picture, SVG or Lottie)"}}));

    const std::vector<std::string> reveals = texts_under(options.at("reveals"), "key");
    ASSERT_EQ(reveals.size(), 18u);
    EXPECT_EQ(std::vector(reveals.begin(), reveals.begin() + 2),
              (std::vector<std::string>{"stages", "from_anchor"}));
    EXPECT_EQ(std::vector(reveals.end() - 2, reveals.end()),
              (std::vector<std::string>{"glide", "carry"}));
    EXPECT_EQ(options.at("reveals")[7],
              json({{"key", "from_bottom"}, {"label", "Slide in from the bottom"}}));

    const json& exits = options.at("exits");
    ASSERT_EQ(exits.size(), 14u);
    EXPECT_EQ(exits[0], json({{"key", "stay"}, {"label", "Stay on the board"}}));
    EXPECT_EQ(exits[13], json({{"key", "erase"}, {"label", "Wipe away"}}));
    EXPECT_EQ(texts_under(options.at("emphasis"), "key"),
              (std::vector<std::string>{"none", "pulse", "wiggle", "float", "underline", "circle",
                                        "highlight"}));

    EXPECT_EQ(options.at("backgrounds"),
              json({"Whiteboard", "Paper", "Chalkboard", "Blackboard", "Blueprint"}));
    EXPECT_EQ(options.at("music_moods"),
              json({"Upbeat", "Calm", "Corporate", "Playful", "Cinematic"}));
    ASSERT_EQ(options.at("recommended_fonts").size(), 55u);
    EXPECT_EQ(options.at("recommended_fonts")[0],
              json({{"family", "Caveat"}, {"style", "Handwriting"}}));
    EXPECT_FALSE(options.at("drawings").empty());
    EXPECT_EQ(options.at("models"), model_listing(ai_models(), roomy_computer()));
}

TEST_F(ListingToolsTest, ListTemplatesGivesEveryFormAndTheTip) {
    McpSession session = new_mcp_session(std::nullopt).session;
    const auto listed = test::call_with(session, "list_templates", "{}");
    ASSERT_TRUE(listed.has_value()) << listed.error();
    EXPECT_EQ(test::keys_of(*listed), (std::vector<std::string>{"templates", "tip"}));
    EXPECT_EQ(listed->at("tip"),
              "Set the shape first (create_project or set_scene shape:'tall' for TikTok, Reels "
              "and Shorts). After building, run review_production, then render_frame to look and "
              "export_video.");

    const json& templates = listed->at("templates");
    ASSERT_EQ(templates.size(), 12u);
    for (std::size_t i = 0; i < templates.size(); ++i) {
        EXPECT_EQ(templates[i].at("template"), VIDEO_TEMPLATES[i].key);
        EXPECT_EQ(templates[i].at("fields").size(), VIDEO_TEMPLATES[i].fields.size());
    }
    const json& explain = templates[0];
    EXPECT_EQ(test::keys_of(explain),
              (std::vector<std::string>{"fields", "name", "template", "what"}));
    EXPECT_EQ(explain.at("name"), "Explain an idea");
    EXPECT_EQ(explain.at("fields")[1], json({{"example", "Chlorophyll"},
                                             {"hint", ""},
                                             {"key", "term"},
                                             {"kind", "text"},
                                             {"label", "The idea"}}));
    EXPECT_EQ(explain.at("fields")[3].at("kind"), "lines");
    EXPECT_EQ(session.project, new_project());
}

TEST_F(ListingToolsTest, ListSnippetsMarksTheMomentsThatBuildCards) {
    McpSession session = new_mcp_session(std::nullopt).session;
    const Project before = session.project;
    const auto listed = test::call_with(session, "list_snippets", "{}");
    ASSERT_TRUE(listed.has_value()) << listed.error();
    EXPECT_EQ(test::keys_of(*listed), std::vector<std::string>{"snippets"});

    const json& snippets = listed->at("snippets");
    ASSERT_EQ(snippets.size(), 19u);
    std::set<std::string> with_cards;
    for (std::size_t i = 0; i < snippets.size(); ++i) {
        const json& snippet = snippets[i];
        EXPECT_EQ(snippet.at("snippet"), SNIPPETS[i].key);
        EXPECT_EQ(snippet.at("role"), SNIPPETS[i].role);
        if (snippet.at("uses_cards") == true) with_cards.insert(snippet.at("snippet"));
    }
    EXPECT_EQ(with_cards, (std::set<std::string>{"big_number", "steps", "compare", "chart",
                                                 "timeline", "quote", "recap", "call_to_action"}));

    const json& big_number = snippets[2];
    EXPECT_EQ(
        test::keys_of(big_number),
        (std::vector<std::string>{"fields", "name", "role", "snippet", "uses_cards", "what"}));
    EXPECT_EQ(big_number.at("fields")[1], json({{"example", "adults have no emergency savings"},
                                                {"hint", ""},
                                                {"key", "label"},
                                                {"kind", "text"},
                                                {"label", "What it means"}}));
    EXPECT_EQ(big_number.at("fields")[3].at("example"), "");
    // The builds ran on scratch projects: the session's hands out the same ids as before.
    EXPECT_EQ(session.project, before);
    EXPECT_FALSE(snippet_uses_cards("Big_number"));
}

}  // namespace
}  // namespace tav
