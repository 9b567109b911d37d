// The faces of combo boxes too narrow for their choice, measured headless with the editor's fonts.
#include "panels/combo_box.h"

#include <string_view>

#include <gtest/gtest.h>
#include <imgui.h>

#include "panels/ui_text.h"
#include "tests/panels/headless_ui.h"

namespace tav {
namespace {

// Each choice in a box just wide enough for the face it should show.
TEST(ComboBox, ANarrowFaceShowsWholeWordsAndAnEllipsis) {
    const struct {
        std::string_view whole;
        std::string_view face;
    } cases[] = {
        {"Calm", "Calm"},
        {"Lively (things settle with a little spring)", "Lively…"},
        {"Computer voice (built in)", "Computer…"},
        {"Voice flows over the next items", "Voice flows…"},
        {"Alpha, beta", "Alpha…"},
        {"Supercalifragilistic", "Supercal…"},
    };
    test::HeadlessUi ui;
    ui.frame([&] {
        const float arrow_and_padding =
            ImGui::GetFrameHeight() + 2.0f * ImGui::GetStyle().FramePadding.x;
        for (const auto& c : cases) {
            const float width = arrow_and_padding + ImGui::CalcTextSize(ui_text(c.face)).x + 1.0f;
            EXPECT_EQ(combo_face(c.whole, width), c.face) << c.whole;
        }
    });
}

}  // namespace
}  // namespace tav
