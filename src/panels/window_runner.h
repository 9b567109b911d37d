#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/gui_ctx.h"
#include "base/geometry.h"

struct GLFWwindow;

namespace tav {

struct WindowSettings {
    std::string title = "Tavrolin";
    int width = 1360;
    int height = 820;
    int min_width = 960;
    int min_height = 600;
};

// The input of the window between two frames. The window system's callbacks report through it,
// and so does a test's script, so scripted events take the same path as real ones. Positions are
// window points. Any input asks for two frames (ImGui settles hovers and clicks a frame late).
class WindowEvents {
  public:
    void pointer_moved(Vec2 pos);
    void pointer_left();
    // Button 0 is the primary one, 1 the secondary, 2 the middle.
    void button(int button, bool pressed);
    void scrolled(float dx, float dy);
    // A key by GLFW's key code, action (press, release, repeat) and modifier bits. While no text
    // field had the focus, presses go to the frame's `keys`, and Ctrl+Z, Y, S and D are taken
    // from the widgets; while one had, so is Ctrl+Z when the last frame let it past the field.
    void key(int key, int action, int mods);
    void typed(char32_t c);
    void dropped(std::vector<std::filesystem::path> paths);
    void close_asked();

  private:
    friend struct WindowRunner;
    GLFWwindow* window_ = nullptr;
    Vec2 pointer_{-1.0e30f, -1.0e30f};
    bool pointer_inside_ = false;
    std::array<bool, 5> held_{};
    std::array<bool, 5> pressed_{};      // since the last frame, so a short click is not missed
    bool text_focus_ = false;            // as of the last frame
    bool undo_past_text_field_ = false;  // as the last frame asked
    std::vector<KeyPress> keys_;
    std::optional<DroppedFiles> dropped_;
    int frames_due_ = 2;
};

struct WindowHooks {
    // One frame, between ImGui's NewFrame and Render.
    std::function<void(GuiCtx&)> frame;
    // Once, after the last frame, while the textures and fonts the frames used still live: what
    // holds textures of the window lets them go here.
    std::function<void()> exit;
    // Tests: events before frame `number` (counted from 0). While it is set, the runner never
    // waits for input, so the script runs frame after frame.
    std::function<void(int number, WindowEvents&)> script;
};

// Opens the window and runs frames until a frame closes it or a close request is not cancelled.
// Frames are idle-driven: the runner waits for input, for the earliest repaint a frame asked for,
// or for a worker's wake-up, and runs two frames after any input. Gives 0 once the window closed,
// or 1 with "Couldn't open the editor window: " and the window system's reason on standard error
// when there is no display or no OpenGL 3.3.
int run_window(const WindowSettings& settings, const WindowHooks& hooks);

}  // namespace tav
