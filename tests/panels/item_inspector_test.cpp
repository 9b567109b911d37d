#include "panels/item_inspector.h"

#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/panels/inspector_run.h"

namespace tav {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

TEST(ItemInspector, HeaderNamesTheItemAndTheClosingLineItsTimes) {
    test::InspectorRun run(1);
    run.app.project.elements[0].move_secs = 60.0f;
    run.app.project.elements[0].draw_secs = 4.5f;
    run.app.project.elements[0].pause_secs = 0.5f;
    const Element& bulb = run.app.project.elements[1];
    const float lasts = bulb.move_secs + bulb.draw_secs + bulb.pause_secs;
    const std::string texts = run.frame();
    EXPECT_THAT(texts, HasSubstr("Light bulb"));
    EXPECT_THAT(texts, HasSubstr(fmt::format("Starts at 1:05.0 and lasts {:.1f} s", lasts)));
    // Closed sections show their titles and summaries only.
    EXPECT_THAT(texts, Not(HasSubstr("Drawn line by line")));
}

TEST(ItemInspector, OpenInspectorSectionsOpensAllFive) {
    test::InspectorRun run(1);
    run.frame();
    open_inspector_sections();
    const std::string texts = run.frame();
    for (const char* text : {"Drawn line by line, then coloured in.", "Entrance",
                             "Frame it automatically", "Make voice-over", "Earlier"})
        EXPECT_THAT(texts, HasSubstr(text));
}

}  // namespace
}  // namespace tav
