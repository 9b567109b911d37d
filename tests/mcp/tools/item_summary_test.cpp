#include "mcp/tools/item_summary.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mcp/tools/item_sizes.h"
#include "mcp/tools/json_values.h"

namespace tav {
namespace {

using nlohmann::json;

// One item of each kind, each with its own step lengths.
std::vector<Element> items_of_every_kind() {
    Project project = new_project();
    Web plain_card;
    plain_card.card = {"stat", {{"value", "42"}, {"label", "Users"}}, true, "Clean"};
    plain_card.w = 500.0f;
    plain_card.h = 300.0f;
    plain_card.frames = 75.0f;  // at fps 0: no animation length
    Web animated_card = plain_card;
    animated_card.fps = 25.0f;
    std::vector<Element> items = {
        new_element(project, Drawing{"Light bulb"}, {10.0f, -20.0f}),
        new_element(project, Text{"Hello", 48.0f, handwriting_font}, {0.0f, 0.0f}),
        new_element(project, Image{"photo.png", 300.0f, 200.0f}, {0.0f, 0.0f}),
        new_element(project, Vector{"logo.svg", 120.0f, 80.0f, 0.0f, 0.0f}, {0.0f, 0.0f}),
        new_element(project, Vector{"wave.json", 120.0f, 80.0f, 90.0f, 30.0f}, {0.0f, 0.0f}),
        new_element(project, plain_card, {0.0f, 0.0f}),
        new_element(project, animated_card, {0.0f, 0.0f}),
    };
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].move_secs = 0.5f * float(i);
        items[i].draw_secs = 1.25f;
        items[i].pause_secs = 0.25f;
    }
    items[0].scale = 2.0f;
    return items;
}

TEST(ItemSummary, WhatEachKindShowsAndWhenItsStepStarts) {
    struct Row {
        const char* item;
        double starts_at;  // the earlier steps: 0.5 i + 1.25 + 0.25 each
    };
    const Row rows[] = {
        {R"({"type":"drawing","name":"Light bulb"})", 0.0},
        {R"j({"type":"text","text":"Hello","size":48.0,"font":"Handwriting (pen)"})j", 1.5},
        {R"({"type":"image","path":"photo.png"})", 3.5},
        {R"({"type":"svg","path":"logo.svg","frames":0.0})", 6.0},
        {R"({"type":"lottie","path":"wave.json","frames":90.0})", 9.0},
        {R"({"type":"card","template":"stat","fields":{"label":"Users","value":"42"},)"
         R"("animate":true,"font":"Clean","width":500.0,"animation_secs":0.0})",
         12.5},
        {R"({"type":"card","template":"stat","fields":{"label":"Users","value":"42"},)"
         R"("animate":true,"font":"Clean","width":500.0,"animation_secs":3.0})",
         16.5},
    };
    const std::vector<Element> items = items_of_every_kind();
    ASSERT_EQ(items.size(), std::size(rows));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const json summary = item_summary(items, i);
        EXPECT_EQ(summary["index"], i);
        EXPECT_EQ(summary["item"], json::parse(rows[i].item)) << i;
        EXPECT_EQ(summary["starts_at"], rows[i].starts_at) << i;
        const Size size = element_board_size(items[i]);
        EXPECT_EQ(summary["approx_size"], json_point(size.w, size.h)) << i;
    }
    EXPECT_EQ(item_summary(items, 0)["approx_size"], json::parse("[440.0, 440.0]"));
}

TEST(ItemSummary, EveryKeyOfOneItem) {
    Project project = new_project();
    Element item = new_element(project, Drawing{"Star"}, {12.5f, -7.0f});
    item.scale = 1.1f;
    item.rotation = 15.0f;
    item.exit_angle = 90.0f;
    item.anchor = {0.0f, 1.0f};
    item.reveal = Reveal::MoveIn;
    item.emphasis = Emphasis::Highlight;
    item.exit = Exit::SlideOut;
    item.draw_secs = 2.0f;
    item.narration = Narration{"Look here.", "kokoro", "af_heart", std::nullopt, 2.5f, 0.0f};
    item.camera = Camera{{3.0f, 4.0f}, 1.5f};
    EXPECT_EQ(item_summary({item}, 0), json::parse(R"({
        "anchor": [0.0, 1.0], "approx_size": [242.0, 242.0],
        "camera": {"x": 3.0, "y": 4.0, "zoom": 1.5}, "draw_secs": 2.0, "emphasis": "highlight",
        "exit": "slide_out_left", "exit_angle": 90.0, "index": 0,
        "item": {"type": "drawing", "name": "Star"}, "move_secs": 1.0,
        "narration": {"text": "Look here.", "model": "kokoro", "secs": 2.5, "has_audio": false},
        "pause_secs": 0.6000000238418579, "reveal": "from_bottom", "rotation": 15.0,
        "scale": 1.100000023841858, "starts_at": 0.0, "x": 12.5, "y": -7.0})"));

    item.camera.reset();
    item.narration.reset();
    const json plain = item_summary({item}, 0);
    EXPECT_EQ(plain["camera"], nullptr);
    EXPECT_EQ(plain["narration"], nullptr);
}

TEST(ItemSummary, VoiceOverWithAClip) {
    Project project = new_project();
    Element item = new_element(project, Drawing{"Star"}, {});
    item.narration = Narration{"Hi.", "kokoro", "af_heart", "clip.wav", 1.0f, 0.0f};
    EXPECT_EQ(item_summary({item}, 0)["narration"]["has_audio"], true);
}

// The words agents are shown, in the order of each enum's values.
TEST(ItemSummary, EnumWords) {
    const std::vector<std::string> reveals = {
        "draw",     "typewriter", "word_by_word", "cascade",     "fade",  "from_bottom",
        "from_top", "from_left",  "from_right",   "zoom_in",     "pop",   "spin",
        "wipe",     "instant",    "stages",       "from_anchor", "glide", "carry"};
    const std::vector<std::string> emphases = {"none",      "pulse",  "wiggle",   "float",
                                               "underline", "circle", "highlight"};
    const std::vector<std::string> exits = {"stay",
                                            "fade_out",
                                            "shrink_out",
                                            "slide_out_left",
                                            "slide_out_right",
                                            "slide_out_up",
                                            "slide_out_down",
                                            "slide_out_up_left",
                                            "slide_out_up_right",
                                            "slide_out_down_left",
                                            "slide_out_down_right",
                                            "slide_out_angle",
                                            "toward_anchor",
                                            "erase"};
    ASSERT_EQ(reveals.size(), enum_count<Reveal>);
    ASSERT_EQ(emphases.size(), enum_count<Emphasis>);
    ASSERT_EQ(exits.size(), enum_count<Exit>);

    Project project = new_project();
    std::vector<Element> items = {new_element(project, Drawing{"Star"}, {})};
    Element& item = items[0];
    for (std::size_t v = 0; v < reveals.size(); ++v) {
        item.reveal = static_cast<Reveal>(v);
        EXPECT_EQ(item_summary(items, 0)["reveal"], reveals[v]);
    }
    for (std::size_t v = 0; v < emphases.size(); ++v) {
        item.emphasis = static_cast<Emphasis>(v);
        EXPECT_EQ(item_summary(items, 0)["emphasis"], emphases[v]);
    }
    for (std::size_t v = 0; v < exits.size(); ++v) {
        item.exit = static_cast<Exit>(v);
        EXPECT_EQ(item_summary(items, 0)["exit"], exits[v]);
    }
}

}  // namespace
}  // namespace tav
