#include "render/fonts/font_context.h"

#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "render/fonts/font_registry.h"
#include "tests/render/fonts/font_service_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

using FontContextTest = test::FontServiceTest;

float text_width(FontContext& context, const std::string& family, const std::string& text) {
    return context.fonts.measure({.sections = {{.text = text, .family = family, .size = 40.0f}}})
        .size.x;
}

// A family joins the context and the registry when its downloaded or installed file is an
// accepted font; built-in names are never loaded and "clean" is an ordinary family.
TEST_F(FontContextTest, HoldsFamiliesWithUsableFiles) {
    const std::string otto_header = "OTTO" + std::string(8, '\0');
    test::write_file(fonts_folder() / "Context Mono.ttf", test::read_file(test::hack_file));
    test::write_file(fonts_folder() / "Context Twelve.ttf", otto_header);
    test::write_file(fonts_folder() / "Context Thirteen.ttf", otto_header + "x");
    test::write_file(fonts_folder() / "Context Page.ttf", "<!doctype html><p>Not found</p>");
    test::write_file(installed / "Context_Installed.otf", test::read_file(test::inter_file));
    test::write_file(installed / "clean.ttf", test::read_file(test::hack_file));
    test::write_file(installed / "Handwriting (pen).ttf", test::read_file(test::hack_file));

    const std::vector<std::string> families = {
        "Clean",          "Typewriter",        "Handwriting (pen)", "clean",
        "Context Mono",   "Context Twelve",    "Context Thirteen",  "Context Page",
        "Context Absent", "Context Installed",
    };
    const FontContext context = build_font_context(families);
    const auto& defined = context.definitions->families;
    const struct {
        const char* family;
        bool held;
    } cases[] = {
        {"clean", true},
        {"Context Mono", true},
        {"Context Twelve", false},
        {"Context Thirteen", true},
        {"Context Page", false},
        {"Context Absent", false},
        {"Context Installed", true},
        {"Handwriting (pen)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        EXPECT_EQ(defined.contains(c.family), c.held);
        EXPECT_EQ(is_registered_font(c.family), c.held);
    }
    EXPECT_FALSE(is_registered_font("Clean"));
    EXPECT_FALSE(is_registered_font("Typewriter"));
    EXPECT_EQ(defined, (std::map<std::string, std::vector<std::string>, std::less<>>{
                           {"Clean", {"Inter", "Symbola"}},
                           {"Typewriter", {"Hack", "Symbola"}},
                           {"clean", {"family:clean", "Inter", "Symbola"}},
                           {"Context Mono", {"family:Context Mono", "Inter", "Symbola"}},
                           {"Context Thirteen", {"family:Context Thirteen", "Inter", "Symbola"}},
                           {"Context Installed", {"family:Context Installed", "Inter", "Symbola"}},
                       }));
    EXPECT_TRUE(server.requests().empty());
}

// A family draws with its own file, glyphs it lacks come from the default fonts, and a family
// named like a built-in font does not replace it.
TEST_F(FontContextTest, FamiliesDrawWithTheirOwnFiles) {
    test::write_file(installed / "Inter.ttf", test::read_file(test::hack_file));
    test::write_file(installed / "Context_Hack.ttf", test::read_file(test::hack_file));
    FontContext context = build_font_context(std::vector<std::string>{"Inter", "Context Hack"});
    const std::string text = "Illuminate";
    EXPECT_EQ(text_width(context, "Inter", text), text_width(context, "Typewriter", text));
    EXPECT_EQ(text_width(context, "Context Hack", text), text_width(context, "Typewriter", text));
    EXPECT_NE(text_width(context, "Clean", text), text_width(context, "Typewriter", text));
    // A snowman is in neither Hack nor Inter: the symbol font draws it.
    EXPECT_EQ(text_width(context, "Context Hack", "\u2603"),
              text_width(context, "Clean", "\u2603"));
    EXPECT_GT(text_width(context, "Clean", "\u2603"), 10.0f);
}

// Another thread makes its own context over the same definitions and measures the same.
TEST_F(FontContextTest, ContextPerThread) {
    test::write_file(installed / "Context_Thread.ttf", test::read_file(test::hack_file));
    FontContext context = build_font_context(std::vector<std::string>{"Context Thread"});
    const float here = text_width(context, "Context Thread", "Same text");
    float there = 0.0f;
    std::jthread([&] {
        FontContext own(context.definitions);
        there = text_width(own, "Context Thread", "Same text");
    }).join();
    EXPECT_EQ(here, there);
}

}  // namespace
}  // namespace tav
