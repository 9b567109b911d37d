#pragma once

// Headless panels with the editor's UI fonts, so widgets measure as in the window, and two ways to
// look at what a frame drew without pixels: the texts ImGui rendered, and the items a pointer
// meets along a line. A widget can also be clicked by its label without knowing where it lies.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "base/vec2_ops.h"
#include "panels/panels_context.h"
#include "panels/ui_fonts.h"
#include "panels/ui_text.h"
#include "tests/panels/headless_panels.h"

namespace tav::test {

// One item met along a line: its ImGui id and the first and last points where it was hovered.
struct MetItem {
    ImGuiID id = 0;
    Vec2 first;
    Vec2 last;
    Vec2 middle() const { return (first + last) / 2.0f; }
};

// Whether the texts a frame logged hold `text`.
inline bool logged_has(std::string_view texts, std::string_view text) {
    return texts.find(text) != std::string_view::npos;
}

class HeadlessUi : public HeadlessPanels {
  public:
    explicit HeadlessUi(Vec2 display = {400, 600}) {
        ImGui::GetIO().DisplaySize = ImVec2(display.x, display.y);
        fonts_.build(*ImGui::GetIO().Fonts, panels_context().text);
        panels_context().write_clipboard = [this](const std::string& text) { logged += text; };
    }

    // What ImGui logged to the clipboard since it was last cleared: the clipboard turns the text
    // bridge's stand-ins back into their characters.
    std::string logged;

    // The texts `body` drew in one frame, through the clipboard, up to the end of the first combo
    // list, popup or hover text (whose end ends ImGui's log). `body` must not end the window it
    // draws in.
    template <typename Body>
    std::string logged_texts(Body body) {
        logged.clear();
        frame([&] {
            ImGui::LogToClipboard();
            body();
            ImGui::LogFinish();
        });
        return logged;
    }

    // The texts `body` rendered in one frame, as ImGui's log has them. `body` must not end the
    // window it draws in: ending a window ends the log.
    template <typename Body>
    std::string rendered_texts(Body body) {
        std::string texts;
        frame([&] {
            ImGui::LogToBuffer();
            body();
            texts = ImGui::GetCurrentContext()->LogBuffer.c_str();
            ImGui::LogFinish();
        });
        return texts;
    }

    // The items the pointer hovers, in order, as it moves from `from` to `to` a point per frame.
    template <typename Body>
    std::vector<MetItem> items_along(Vec2 from, Vec2 to, Body body) {
        std::vector<MetItem> met;
        const float distance = length(to - from);
        const int steps = static_cast<int>(std::ceil(distance));
        for (int k = 0; k <= steps; ++k) {
            const Vec2 at = from + (to - from) * (steps > 0 ? static_cast<float>(k) / steps : 0.0f);
            frame(at, false, body);
            const ImGuiID id = ImGui::GetCurrentContext()->HoveredId;
            if (id == 0) continue;
            if (!met.empty() && met.back().id == id && length(at - met.back().last) <= 1.5f) {
                met.back().last = at;
            } else {
                met.push_back({id, at, at});
            }
        }
        // The pointer leaves, so the next frame starts with nothing hovered.
        frame(body);
        return met;
    }

    // Clicks the first item met along `window`'s title bar from the right, its close button.
    // Returns false when the bar has no item.
    template <typename Body>
    bool click_title_bar_close(const ImGuiWindow& window, Body body) {
        const float title = window.Pos.y + window.TitleBarHeight() / 2.0f;
        const auto bar =
            items_along({window.Pos.x + window.Size.x - 1.0f, title}, {window.Pos.x, title}, body);
        if (bar.empty()) return false;
        click(bar.front().middle(), body);
        return true;
    }

    // Clicks the widget labelled `label` in the window `window` in the next frame, as keyboard
    // activation would; a widget that is not drawn then does nothing. ImGui 1.86 activates a
    // disabled one too.
    static void activate(std::string_view label, const char* window = "panel") {
        ImGuiWindow* found = ImGui::FindWindowByName(window);
        if (found != nullptr) ImGui::ActivateItem(found->GetIDNoKeepAlive(ui_text(label)));
    }

  private:
    UiFonts fonts_;
};

}  // namespace tav::test
