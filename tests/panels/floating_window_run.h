#pragma once

// A floating window drawn as the editor draws it: through its row of the window table.
#include <algorithm>
#include <string_view>

#include <gtest/gtest.h>

#include "app/window_row.h"
#include "panels/floating_windows.h"
#include "panels/window_frame.h"

namespace tav::test {

// The window table's row titled `title`; the calling test fails without one.
inline const FloatingWindow& window_row(std::string_view title) {
    const auto row = std::ranges::find(floating_windows, title, &FloatingWindow::title);
    if (row == floating_windows.end()) {
        ADD_FAILURE() << "no window titled " << title;
        return floating_windows.front();
    }
    return *row;
}

// What a step draws the window titled `title` with: its frame and content.
inline WindowDraw window_drawing(std::string_view title) {
    const FloatingWindow* row = &window_row(title);
    return [row](EditorApp& app, GuiCtx& ctx, bool& open) { window_frame(app, ctx, *row, open); };
}

}  // namespace tav::test
