#pragma once

// Headless panels with the editor's UI fonts in a window of the editor's size, for panels that
// pick their own text styles; the texts a frame drew can be read back, and a widget can be
// clicked by its label without knowing where it lies.
#include <string>
#include <string_view>

#include <imgui.h>
#include <imgui_internal.h>

#include "panels/ui_fonts.h"
#include "panels/ui_text.h"
#include "tests/panels/headless_panels.h"

namespace tav::test {

class LoggedPanels : public HeadlessPanels {
  public:
    LoggedPanels() {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = ImVec2(1360, 820);
        fonts_.build(*io.Fonts, panels_context().text);
    }

    // One frame of `body`; gives the texts it drew (labels, buttons, menu entries), as ImGui's
    // log has them: one line per row of text, neighbours on a row apart by a space.
    template <typename Body>
    std::string logged_frame(Body body) {
        std::string drawn;
        frame([&] {
            ImGui::LogToBuffer();
            body();
            drawn = ImGui::GetCurrentContext()->LogBuffer.c_str();
            ImGui::LogFinish();
        });
        return drawn;
    }

    // Clicks the widget labelled `label` in the window `window` in the next frame, as keyboard
    // activation would; a widget that is disabled or not drawn then does nothing.
    static void activate(std::string_view label, const char* window = "panel") {
        ImGuiWindow* found = ImGui::FindWindowByName(window);
        if (found != nullptr) ImGui::ActivateItem(found->GetIDNoKeepAlive(ui_text(label)));
    }

  private:
    UiFonts fonts_;
};

}  // namespace tav::test
