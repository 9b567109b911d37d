#pragma once

// A headless Dear ImGui context with the panels context and an editor frame's seam: panels draw
// their widgets and paint into nothing, and tests drive the pointer frame by frame.
#include <imgui.h>

#include "app/gui_ctx.h"
#include "base/geometry.h"
#include "panels/panels_context.h"
#include "tests/app/hand_filled_seam.h"

namespace tav::test {

class HeadlessPanels : public HandFilledSeam {
  public:
    HeadlessPanels() {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(400, 600);
        io.DeltaTime = 1.0f / 60.0f;
        install_panels_context(io, panels_);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~HeadlessPanels() { ImGui::DestroyContext(); }
    HeadlessPanels(const HeadlessPanels&) = delete;
    HeadlessPanels& operator=(const HeadlessPanels&) = delete;

    // One frame with the pointer at `pointer` and the primary button down or up; `body` draws in
    // a window covering the display, or by itself without `covering_window`.
    template <typename Body>
    void frame(Vec2 pointer, bool down, Body body) {
        ImGuiIO& io = ImGui::GetIO();
        io.MousePos = ImVec2(pointer.x, pointer.y);
        io.MouseDown[0] = down;
        ctx.repaint_at.reset();
        begin_panels_frame(panels_);
        ImGui::NewFrame();
        if (covering_window) {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(io.DisplaySize);
            ImGui::Begin("panel", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
        }
        body();
        if (covering_window) ImGui::End();
        ImGui::Render();
    }
    template <typename Body>
    void frame(Body body) {
        frame(away, false, body);
    }
    // A press at `at` and its release one frame later; `body` runs in both.
    template <typename Body>
    void click(Vec2 at, Body body) {
        frame(at, true, body);
        frame(at, false, body);
    }

    static constexpr Vec2 away{-1000.0f, -1000.0f};
    // Off for panels that open windows of their own: a window of the editor's panels stays behind
    // the covering one.
    bool covering_window = true;

  private:
    PanelsContext panels_;
};

}  // namespace tav::test
