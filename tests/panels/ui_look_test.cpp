#include "panels/ui_look.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include "tests/panels/headless_panels.h"

namespace tav {
namespace {

// No widget state shows ImGui's own blue: every colour of the look is grey or warm.
TEST(EditorLook, NoColourIsImGuisBlue) {
    test::HeadlessPanels panels;
    ImGuiStyle style;
    apply_editor_look(style);
    for (int k = 0; k < ImGuiCol_COUNT; ++k) {
        const ImVec4& c = style.Colors[k];
        EXPECT_LE(c.z - c.x, 0.1f)
            << ImGui::GetStyleColorName(k) << " " << c.x << " " << c.y << " " << c.z;
    }
}

}  // namespace
}  // namespace tav
