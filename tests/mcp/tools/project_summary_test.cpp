/*
 * Checks the JSON a session's project is summed up as, and the vote that picks a list's most used
 * font. The summary tests fill a fresh session and compare the object with literal JSON, with
 * lengths worked out by hand, or with item_summary for the entries of its items array. The font
 * test hands most_common_value small lists of text, card and drawing items and compares the one
 * string it returns.
 */
#include "mcp/tools/project_summary.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mcp/tools/item_summary.h"

namespace tav {
namespace {

using nlohmann::json;

TEST(ProjectSummary, SettingsOfTheProject) {
    struct Case {
        const char* what;
        void (*set)(McpSession&);
        const char* expected;
    };
    const Case cases[] = {
        {"a tall project without items: no closing zoom-out, only the end hold",
         [](McpSession& s) {
             s.project.title = "Empty";
             s.project.hand = Pen::BrushPen;
             s.project.shape = Shape::Tall;
             // A float widened to double keeps its rounding: 12.3f becomes 12.300000190734863, so
             // the expected text has to carry those digits.
             s.project.end_hold_secs = 12.3f;
         },
         R"({"background":"#ffffff","click_to_advance":false,"hand":"brush_pen","items":[],)"
         R"("music":null,"path":null,"shape":"tall","title":"Empty","total_secs":12.300000190734863})"},
        {"every setting away from its default",
         [](McpSession& s) {
             s.path = "/work/talk.tavrodoc";
             s.project.title = "Talk";
             // Two hex digits a channel, with the leading zero kept: 0x0c must come out as "0c",
             // giving "#12ab0c".
             s.project.background = {0x12, 0xab, 0x0c};
             s.project.hand = Pen::None;
             s.project.shape = Shape::Square;
             s.project.music = "song.mp3";
             s.project.click_to_advance = true;
             s.project.zoom_out_at_end = false;
             s.project.end_hold_secs = 0.0f;
         },
         R"({"background":"#12ab0c","click_to_advance":true,"hand":"none","items":[],)"
         R"("music":"song.mp3","path":"/work/talk.tavrodoc","shape":"square","title":"Talk",)"
         R"("total_secs":0.0})"},
        {"a length that is not finite", [](McpSession& s) { s.project.end_hold_secs = INFINITY; },
         R"({"background":"#ffffff","click_to_advance":false,"hand":"marker","items":[],)"
         R"("music":null,"path":null,"shape":"wide","title":"","total_secs":null})"},
    };
    for (const Case& c : cases) {
        // A new session for each case, so the settings of one can't leak into the next and the
        // fields a case leaves alone show their defaults.
        McpSession session = new_mcp_session(std::nullopt).session;
        c.set(session);
        // Compares parsed values, so key order and spacing don't matter. The infinite length must
        // already be null in the object: a number that merely prints as null would not be equal.
        EXPECT_EQ(project_summary(session), json::parse(c.expected)) << c.what;
    }
}

// A drawing whose step is move 1 + draw 1 + pause 0.6, its reveal at 1 s.
Element step_with_voice(Project& project, std::optional<std::string> audio, float secs) {
    Element item = new_element(project, Drawing{"Star"}, {});
    item.move_secs = 1.0f;
    item.draw_secs = 1.0f;
    item.pause_secs = 0.6f;
    item.narration = Narration{"Words.", "model", "voice", std::move(audio), secs, 0.0f};
    return item;
}

TEST(ProjectSummary, TheLengthIsTheLaterOfTimelineAndVoiceOver) {
    McpSession session = new_mcp_session(std::nullopt).session;
    Project& project = session.project;
    // The step's 2.6 s and the 3.5 s that follow the last step, 6.1 s in all. The sum is made in
    // floats because the result is compared exactly, after widening to double.
    const float timeline = 1.0f + 1.0f + 0.6f + 1.5f + 2.0f;

    // A clip not made yet plays no part.
    project.elements = {step_with_voice(project, std::nullopt, 30.0f)};
    // Were the clip without a file counted, its 30 s would give 1 + 30 + 0.8 = 31.8 s instead of
    // 6.1 s.
    EXPECT_EQ(project_summary(session)["total_secs"], json(double(timeline)));

    // A clip that ends after the timeline: its end and 0.8 s.
    project.elements = {step_with_voice(project, "clip.wav", 10.0f)};
    // The clip starts at the reveal, 1 s in, and ends at 11 s; with 0.8 s added that is 11.8 s,
    // later than the timeline's 6.1 s.
    EXPECT_EQ(project_summary(session)["total_secs"], json(double(1.0f + 10.0f + 0.8f)));
}

TEST(ProjectSummary, ItemsAreTheirSummariesInPlayOrder) {
    McpSession session = new_mcp_session(std::nullopt).session;
    Project& project = session.project;
    project.elements = {new_element(project, Drawing{"Star"}, {1.0f, 2.0f}),
                        new_element(project, Image{"a.png", 30.0f, 20.0f}, {3.0f, 4.0f})};
    const json summary = project_summary(session);
    ASSERT_EQ(summary["items"].size(), 2u);
    EXPECT_EQ(summary["items"][0], item_summary(project.elements, 0));
    EXPECT_EQ(summary["items"][1], item_summary(project.elements, 1));
}

TEST(MostCommonValue, CountsTextFontsAndBreaksATieByTheFirstMet) {
    Project project = new_project();
    auto text = [&](const char* font) {
        return new_element(project, Text{"Words", 40.0f, font}, {});
    };
    auto card = [&](const char* font) {
        Web web;
        web.card.font = font;
        return new_element(project, web, {});
    };
    struct Case {
        const char* what;
        std::vector<Element> items;
        const char* expected;
    };
    const Case cases[] = {
        {"three against two", {text("B"), text("A"), text("A"), text("B"), text("A")}, "A"},
        {"a tie goes to the font met first", {text("B"), text("A"), text("A"), text("B")}, "B"},
        {"no text items", {card("A"), new_element(project, Drawing{"Star"}, {})}, ""},
        {"cards are not counted", {card("Z"), card("Z"), text("A")}, "A"},
        {"the empty font counts as a font", {text("X"), text(""), text("")}, ""},
        {"fonts are compared exactly", {text("Clean"), text("clean"), text("clean")}, "clean"},
    };
    // With B, A, A, B both fonts count two, and B wins as the first item's font, although A is the
    // first to reach two.
    for (const Case& c : cases)
        EXPECT_EQ(most_common_value(c.items), c.expected) << c.what;
}

}  // namespace
}  // namespace tav
