// The combo boxes over the document's enums, measured headless with the editor's fonts.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>

#include "model/enum_words.h"
#include "panels/combo_box.h"
#include "panels/enum_combo.h"
#include "tests/panels/headless_ui.h"

namespace tav {
namespace {

template <class E>
std::vector<std::string_view> labels_of() {
    std::vector<std::string_view> labels;
    for (const EnumWord<E>& row : enum_words<E>())
        labels.emplace_back(row.label);
    return labels;
}

// Every value's face fits beside the arrow at the widths the settings page and the inspector give
// their combos; a face is shortened only to whole words and "…".
TEST(EnumCombo, EveryFaceFitsItsBox) {
    struct Case {
        const char* name;
        std::vector<std::string_view> labels;
        float width;
    };
    const std::vector<Case> cases = {
        {"camera style", labels_of<CameraStyle>(), 220.0f},
        {"motion", labels_of<Motion>(), 220.0f},
        {"caption style", labels_of<CaptionStyle>(), 220.0f},
        {"texture", labels_of<Texture>(), 150.0f},
        {"entrance", labels_of<Reveal>(), 170.0f},
        {"emphasis", labels_of<Emphasis>(), 170.0f},
        {"exit", labels_of<Exit>(), 170.0f},
        {"pen", labels_of<Pen>(), 150.0f},
        {"sleeve", labels_of<Sleeve>(), 150.0f},
    };
    test::HeadlessUi ui;
    ui.frame([&] {
        const float arrow_and_padding =
            ImGui::GetFrameHeight() + 2.0f * ImGui::GetStyle().FramePadding.x;
        for (const Case& c : cases) {
            for (const std::string_view label : c.labels) {
                const std::string_view face = combo_face(label, c.width);
                EXPECT_LE(ImGui::CalcTextSize(ui_text(face)).x, c.width - arrow_and_padding)
                    << c.name << ": \"" << face << "\" is cut";
                EXPECT_TRUE(face == label || (face.ends_with("…") &&
                                              label.starts_with(face.substr(
                                                  0, face.size() - std::string_view("…").size()))))
                    << c.name << ": \"" << label << "\" became \"" << face << "\"";
            }
        }
    });
}

}  // namespace
}  // namespace tav
