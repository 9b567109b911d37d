/*
 * Checks which page the right panel picks from the app's selection alone: the item inspector for
 * an index inside the starter project, the settings for no selection or an index past the end.
 */
#include "panels/inspector_panel.h"

#include <cstddef>
#include <optional>

#include <gtest/gtest.h>

#include "app/starter_project.h"

namespace tav {
namespace {

TEST(RightPanel, ShowsTheInspectorOnlyForASelectedItemThatExists) {
    const struct {
        std::optional<std::size_t> selection;
        RightPage page;
    } cases[] = {
        {std::nullopt, RightPage::settings},
        {0, RightPage::item_inspector},
        {4, RightPage::item_inspector},
        {5, RightPage::settings},  // past the last item, e.g. right after a removal
    };
    EditorApp app;
    app.project = starter_project();
    // The cases take index 4 as the last item and 5 as past the end.
    ASSERT_EQ(app.project.elements.size(), 5u);
    for (const auto& c : cases) {
        app.selection = c.selection;
        EXPECT_EQ(right_page(app), c.page) << c.selection.value_or(99);
    }
}

}  // namespace
}  // namespace tav
