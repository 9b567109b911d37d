/*
 * Opens the editor's window and runs its frame loop on GLFW, OpenGL and Dear ImGui. Callbacks and
 * scripts report into WindowEvents, which passes input on to ImGui or keeps it until the loop
 * hands it to the next frame. After hooks.frame has run, the loop draws, swaps and carries out
 * what the frame asked for: cursor, title, clipboard, closing, next repaint. Between frames it
 * sleeps unless frames are due, a screenshot waits or a script drives it. run_window sets up the
 * window before ImGui and tears them down in reverse.
 */
#include "panels/window_runner.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

// Must come before GL/gl.h, so that the GL extension header declares the functions newer than that
// header's own.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "app/app_icon.h"
#include "panels/gl_painter.h"
#include "panels/panel_cache.h"
#include "panels/panels_context.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"
#include "render/fonts/builtin_fonts.h"
#include "render/fonts/font_context.h"

namespace tav {

// GLFW 3.3's standard cursors, made once for the window.
struct Cursors {
    // A shape the window system can't make stays null, and glfwSetCursor takes null as the default
    // arrow.
    std::array<GLFWcursor*, 6> shapes{};
    std::optional<PointerShape> shown;

    // Maps the editor's shapes onto six cursors, so several share one: the open and the closed
    // hand both give 3. The numbers are indices into the list in the constructor and must keep its
    // order.
    static std::size_t slot(PointerShape shape) {
        switch (shape) {
            case PointerShape::arrow:
                return 0;
            case PointerShape::text:
                return 1;
            case PointerShape::crosshair:
            case PointerShape::resize_diagonal:
                return 2;
            case PointerShape::hand:
            case PointerShape::open_hand:
            case PointerShape::closed_hand:
            case PointerShape::alias:
                return 3;
            case PointerShape::resize_horizontal:
                return 4;
            case PointerShape::resize_vertical:
                return 5;
        }
        return 0;
    }

    Cursors() {
        constexpr std::array<int, 6> standard{GLFW_ARROW_CURSOR,     GLFW_IBEAM_CURSOR,
                                              GLFW_CROSSHAIR_CURSOR, GLFW_HAND_CURSOR,
                                              GLFW_HRESIZE_CURSOR,   GLFW_VRESIZE_CURSOR};
        for (std::size_t k = 0; k < shapes.size(); ++k)
            shapes[k] = glfwCreateStandardCursor(standard[k]);
    }
    ~Cursors() {
        for (GLFWcursor* cursor : shapes)
            if (cursor != nullptr) glfwDestroyCursor(cursor);
    }

    void show(GLFWwindow* window, PointerShape shape) {
        // Compares slots, not shapes: going from open_hand to closed_hand stays in slot 3 and
        // makes no call. On the first frame shown is empty, so the cursor is set.
        if (shown && slot(*shown) == slot(shape)) return;
        shown = shape;
        glfwSetCursor(window, shapes[slot(shape)]);
    }
};

// What ImGui's widgets ask for, in the editor's shapes.
PointerShape imgui_pointer_shape(ImGuiMouseCursor cursor) {
    switch (cursor) {
        case ImGuiMouseCursor_TextInput:
            return PointerShape::text;
        case ImGuiMouseCursor_ResizeAll:
            return PointerShape::closed_hand;
        case ImGuiMouseCursor_ResizeNS:
            return PointerShape::resize_vertical;
        case ImGuiMouseCursor_ResizeEW:
            return PointerShape::resize_horizontal;
        case ImGuiMouseCursor_ResizeNESW:
        case ImGuiMouseCursor_ResizeNWSE:
            return PointerShape::resize_diagonal;
        case ImGuiMouseCursor_Hand:
            return PointerShape::hand;
        default:
            return PointerShape::arrow;
    }
}

// The window, its ImGui context and back ends, for one run. Only the window's thread uses it.
struct WindowRunner {
    WindowEvents events;

    static void run_frames(GLFWwindow* window, WindowEvents& events, const WindowHooks& hooks,
                           PanelsContext& panels, UiFonts& ui_fonts,
                           const std::shared_ptr<Waker>& waker);

    // A scripted window takes its input from the script alone: the real pointer of a display
    // shared with other windows would enter, leave and click it at random, and another window
    // taking the focus would release the scripted keys held down (ImGui drops its keys when its
    // window loses the focus).
    void attach(GLFWwindow* window, bool scripted) {
        // The callbacks are plain functions without captures, so they find the events through the
        // window's user pointer. The runner must therefore stay in place while the window handles
        // events.
        events.window_ = window;
        glfwSetWindowUserPointer(window, &events);
        if (!scripted) install_input_callbacks(window);
        install_window_callbacks(window, scripted);
    }

    static WindowEvents& of(GLFWwindow* window) {
        return *static_cast<WindowEvents*>(glfwGetWindowUserPointer(window));
    }

    static void install_input_callbacks(GLFWwindow* window) {
        glfwSetCursorPosCallback(window, [](GLFWwindow* w, double x, double y) {
            of(w).pointer_moved({static_cast<float>(x), static_cast<float>(y)});
        });
        glfwSetCursorEnterCallback(window, [](GLFWwindow* w, int entered) {
            // The back end installed no callbacks of its own, so the enter, scroll, key and focus
            // events it needs are passed on by hand.
            ImGui_ImplGlfw_CursorEnterCallback(w, entered);
            if (entered == 0) of(w).pointer_left();
        });
        glfwSetMouseButtonCallback(window, [](GLFWwindow* w, int button, int action, int) {
            of(w).button(button, action == GLFW_PRESS);
        });
        glfwSetScrollCallback(window, [](GLFWwindow* w, double dx, double dy) {
            of(w).scrolled(static_cast<float>(dx), static_cast<float>(dy));
        });
        glfwSetKeyCallback(window, [](GLFWwindow* w, int key, int, int action, int mods) {
            of(w).key(key, action, mods);
        });
        glfwSetCharCallback(window, [](GLFWwindow* w, unsigned int c) { of(w).typed(c); });
        glfwSetDropCallback(window, [](GLFWwindow* w, int count, const char** paths) {
            // An entry without a path stays in the list, empty, for the drop step to pass over.
            std::vector<std::filesystem::path> dropped;
            for (int i = 0; i < count; ++i)
                dropped.emplace_back(paths[i] != nullptr ? paths[i] : "");
            of(w).dropped(std::move(dropped));
        });
    }

    static void install_window_callbacks(GLFWwindow* window, bool scripted) {
        if (scripted) {
            glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int) { of(w).frames_due_ = 2; });
        } else {
            glfwSetWindowFocusCallback(window, [](GLFWwindow* w, int focused) {
                ImGui_ImplGlfw_WindowFocusCallback(w, focused);
                of(w).frames_due_ = 2;
            });
        }
        glfwSetWindowRefreshCallback(window, [](GLFWwindow* w) { of(w).frames_due_ = 2; });
        glfwSetWindowCloseCallback(window, [](GLFWwindow* w) { of(w).frames_due_ = 2; });
    }
};

void WindowEvents::pointer_moved(Vec2 pos) {
    pointer_ = pos;
    pointer_inside_ = true;
    frames_due_ = 2;
}

void WindowEvents::pointer_left() {
    pointer_inside_ = false;
    frames_due_ = 2;
}

void WindowEvents::button(int button, bool pressed) {
    if (button < 0 || button >= static_cast<int>(held_.size())) return;
    const auto index = static_cast<std::size_t>(button);
    held_[index] = pressed;
    // Kept apart from held_, which a release before the next frame clears again: press and release
    // between two frames still give ImGui one frame with the button down.
    if (pressed) pressed_[index] = true;
    frames_due_ = 2;
}

void WindowEvents::scrolled(float dx, float dy) {
    ImGui_ImplGlfw_ScrollCallback(window_, dx, dy);
    frames_due_ = 2;
}

void WindowEvents::key(int key, int action, int mods) {
    frames_due_ = 2;
    const bool ctrl = (mods & GLFW_MOD_CONTROL) != 0;
    const bool shift = (mods & GLFW_MOD_SHIFT) != 0;
    const bool undo = ctrl && !shift && key == keys::z;
    // Decides whether the editor gets the key. Presses and repeats qualify outside text fields;
    // inside one, just Ctrl+Z does, and then only when the last frame allowed it. Ctrl+Shift+Z in
    // a field goes to ImGui alone. Releases are not queued but still reach ImGui below, so that no
    // key stays down there.
    if (action != GLFW_RELEASE && (!text_focus_ || (undo && undo_past_text_field_))) {
        keys_.push_back({key, ctrl, shift});
        // ImGui 1.86 has no key ownership: a shortcut the editor takes never reaches the widgets.
        if (ctrl && (key == keys::z || key == keys::y || key == keys::s || key == keys::d)) return;
    }
    ImGui_ImplGlfw_KeyCallback(window_, key, 0, action, mods);
}

void WindowEvents::typed(char32_t c) {
    add_typed_character(ImGui::GetIO(), c);
    frames_due_ = 2;
}

void WindowEvents::dropped(std::vector<std::filesystem::path> paths) {
    // A second drop before the next frame replaces the first. Without the pointer inside there is
    // no position, because pointer_ still holds the last one seen.
    dropped_ =
        DroppedFiles{std::move(paths), pointer_inside_ ? std::optional(pointer_) : std::nullopt};
    frames_due_ = 2;
}

void WindowEvents::close_asked() {
    glfwSetWindowShouldClose(window_, GLFW_TRUE);
    frames_due_ = 2;
}

namespace {

int cannot_open() {
    const char* description = nullptr;
    glfwGetError(&description);
    std::fprintf(stderr, "Couldn't open the editor window: %s\n",
                 description != nullptr ? description : "the window system gave no reason.");
    return 1;
}

void set_icon(GLFWwindow* window) {
    constexpr std::array<uint32_t, 3> sizes{32, 64, 128};
    // The images point into these buffers, which therefore live until GLFW has copied them in
    // glfwSetWindowIcon.
    std::array<std::vector<uint8_t>, 3> pixels;
    std::array<GLFWimage, 3> images{};
    for (std::size_t k = 0; k < sizes.size(); ++k) {
        pixels[k] = draw_app_icon(sizes[k]);
        images[k] = {static_cast<int>(sizes[k]), static_cast<int>(sizes[k]), pixels[k].data()};
    }
    glfwSetWindowIcon(window, static_cast<int>(images.size()), images.data());
}

// The back buffer as drawn, rows from the top.
WindowPicture read_back_buffer(int width, int height) {
    WindowPicture picture;
    picture.width = static_cast<uint32_t>(std::max(width, 0));
    picture.height = static_cast<uint32_t>(std::max(height, 0));
    const std::size_t row = std::size_t{picture.width} * 4;
    std::vector<uint8_t> upside_down(row * picture.height);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, upside_down.data());
    picture.rgba.resize(upside_down.size());
    // OpenGL gives the bottom row first, so rows are copied in reverse: with a height of 3, row 0
    // comes from row 2 and row 2 from row 0.
    for (uint32_t y = 0; y < picture.height; ++y) {
        std::copy_n(upside_down.data() + (picture.height - 1 - y) * row, row,
                    picture.rgba.data() + y * row);
    }
    return picture;
}

// Builds the atlas again and replaces its texture. ImGui locks the atlas during a frame, so this
// belongs after Render and before the next NewFrame.
void rebuild_ui_fonts(UiFonts& fonts, PanelsContext& panels) {
    fonts.build(*ImGui::GetIO().Fonts, panels.text);
    ImGui_ImplOpenGL3_DestroyFontsTexture();
    ImGui_ImplOpenGL3_CreateFontsTexture();
}

}  // namespace

// Runs frames until the window closes; the window, ImGui and its back ends are set up.
void WindowRunner::run_frames(GLFWwindow* window, WindowEvents& events, const WindowHooks& hooks,
                              PanelsContext& panels, UiFonts& ui_fonts,
                              const std::shared_ptr<Waker>& waker) {
    GlPainter painter;
    panels.painter = &painter;
    PanelCache cache;
    // Optional so that a frame can make it anew in its place when a font family joins.
    std::optional<FontContext> font_context;
    font_context.emplace(shared_builtin_font_definitions());
    // The textures and cursors are released as this function returns, while the window still
    // exists and after hooks.exit has run.
    gfx::Textures textures;
    GuiContext gui{*font_context, textures, [waker] { waker->wake(); }};
    Cursors cursors;
    ImGuiIO& io = ImGui::GetIO();

    std::string title;
    std::optional<double> repaint_at;
    std::optional<WindowPicture> screenshot;
    std::vector<KeyPress> keys;
    double frame_interval = 0;
    for (int number = 0;; ++number) {
        // Doesn't wait when work is already known. After input frames_due_ is 2: the frame about
        // to run brings it to 1, the next to 0, and the loop then sleeps.
        if (hooks.script || events.frames_due_ > 0 || screenshot) {
            glfwPollEvents();
        } else if (repaint_at) {
            // repaint_at is a time on glfwGetTime's clock: with 12.5 asked for and 12.3 now, the
            // wait lasts at most 0.2 s and input ends it sooner. A time already past just polls.
            const double wait = *repaint_at - glfwGetTime();
            if (wait > 0) {
                glfwWaitEventsTimeout(wait);
            } else {
                glfwPollEvents();
            }
        } else {
            // A worker's wake ends this wait through an empty event; frames_due_ stays 0, so one
            // frame runs.
            glfwWaitEvents();
        }
        // After polling and before the input is read, so scripted events land in this same frame.
        if (hooks.script) hooks.script(number, events);
        const double started = glfwGetTime();

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplGlfw_NewFrame();
        // The pointer as the callbacks (or a script) left it, not as GLFW polls it.
        const bool held = std::ranges::any_of(events.held_, [](bool b) { return b; });
        // While a button is held, the pointer keeps its last place outside the window as well, so
        // a drag past the edge goes on. Otherwise it moves far away, which ImGui treats as no
        // mouse.
        io.MousePos = events.pointer_inside_ || held ? ImVec2(events.pointer_.x, events.pointer_.y)
                                                     : ImVec2(-FLT_MAX, -FLT_MAX);
        for (std::size_t k = 0; k < events.held_.size(); ++k) {
            io.MouseDown[k] = events.held_[k] || events.pressed_[k];
            events.pressed_[k] = false;
        }
        begin_panels_frame(panels);
        font_context->fonts.begin_frame();
        ImGui::NewFrame();

        keys.clear();
        // Takes the queued presses and leaves an emptied vector for new ones; the buffer comes
        // back from ctx after the frame, so the two are reused.
        keys.swap(events.keys_);
        GuiCtx ctx{.input_time = started,
                   .frame_interval = frame_interval,
                   .window_size = {io.DisplaySize.x, io.DisplaySize.y},
                   .text_focus = events.text_focus_,
                   .pointer_held = held,
                   .keys = std::move(keys),
                   .close_requested = glfwWindowShouldClose(window) != 0,
                   .dropped = std::exchange(events.dropped_, std::nullopt),
                   .screenshot = std::exchange(screenshot, std::nullopt),
                   .title = title,
                   .waker = waker,
                   .gui = gui,
                   .font_slot = &font_context,
                   .repaint_at = std::nullopt,
                   .new_title = std::nullopt,
                   .copied_text = std::nullopt};
        if (hooks.frame) hooks.frame(ctx);
        keys = std::move(ctx.keys);

        ImGui::Render();
        painter.prepare(font_context->fonts, textures);
        int width = 0;
        int height = 0;
        glfwGetFramebufferSize(window, &width, &height);
        cache.draw(*ImGui::GetDrawData(), painter, panels.panel_windows);
        painter.finish_frame();
        // Read before the swap, after which the back buffer's content is undefined. The picture
        // goes to the next frame, which runs without waiting for input.
        if (ctx.screenshot_wanted) screenshot = read_back_buffer(width, height);
        glfwSwapBuffers(window);

        // Applies to the key events that arrive before the next frame, so key() judges focus by
        // what the last frame showed.
        events.text_focus_ = io.WantTextInput;
        events.undo_past_text_field_ = ctx.undo_past_text_field;
        cursors.show(window, panels.pointer.value_or(imgui_pointer_shape(ImGui::GetMouseCursor())));
        if (ctx.new_title && *ctx.new_title != title) {
            title = *ctx.new_title;
            glfwSetWindowTitle(window, title.c_str());
        }
        if (ctx.copied_text) glfwSetClipboardString(window, ctx.copied_text->c_str());
        // ctx.close ends the run even when cancel_close is set; a close request gives way to it.
        if (ctx.close || (ctx.close_requested && !ctx.cancel_close)) {
            if (hooks.exit) hooks.exit();
            return;
        }
        // GLFW keeps the flag until it is cleared, and the next frame would see the cancelled
        // request again. Clearing comes before ask_close, so a new request from this frame stands.
        if (ctx.cancel_close) glfwSetWindowShouldClose(window, GLFW_FALSE);
        if (ctx.ask_close) events.close_asked();
        repaint_at = ctx.repaint_at;
        // A character met for the first time shows from the next frame, on the rebuilt atlas.
        if (panels.text.take_change()) {
            rebuild_ui_fonts(ui_fonts, panels);
            cache.forget();
            events.frames_due_ = std::max(events.frames_due_, 1);
        }
        // Stops at 0, for frames that ran because of a wake or a timed repaint with none due.
        events.frames_due_ = std::max(events.frames_due_ - 1, 0);
        frame_interval = glfwGetTime() - started;
    }
}

int run_window(const WindowSettings& settings, const WindowHooks& hooks) {
    if (glfwInit() != GLFW_TRUE) return cannot_open();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHintString(GLFW_X11_CLASS_NAME, "tavrolin");
    glfwWindowHintString(GLFW_X11_INSTANCE_NAME, "tavrolin");
    GLFWwindow* window =
        glfwCreateWindow(settings.width, settings.height, settings.title.c_str(), nullptr, nullptr);
    if (window == nullptr) {
        // The message is fetched before glfwTerminate, which ends the life of the error string.
        const int code = cannot_open();
        glfwTerminate();
        return code;
    }
    glfwMakeContextCurrent(window);
    // A script runs frame after frame; the editor waits for the display.
    glfwSwapInterval(hooks.script ? 0 : 1);
    glfwSetWindowSizeLimits(window, settings.min_width, settings.min_height, GLFW_DONT_CARE,
                            GLFW_DONT_CARE);
    set_icon(window);

    auto waker = std::make_shared<Waker>();
    waker->set([] { glfwPostEmptyEvent(); });
    {
        IMGUI_CHECKVERSION();
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        // ImGui would write imgui.ini into the working folder and restore window places.
        io.IniFilename = nullptr;
        // The loop sets the cursor itself through Cursors; without this flag the back end would
        // set its own in each new frame.
        io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
        apply_editor_look(ImGui::GetStyle());
        ImGui_ImplGlfw_InitForOpenGL(window, false);
        ImGui_ImplOpenGL3_Init("#version 330 core");

        PanelsContext panels;
        install_panels_context(io, panels);
        panels.read_clipboard = [window] {
            const char* text = glfwGetClipboardString(window);
            return std::string(text != nullptr ? text : "");
        };
        panels.write_clipboard = [window](const std::string& text) {
            glfwSetClipboardString(window, text.c_str());
        };
        UiFonts ui_fonts;
        ui_fonts.build(*io.Fonts, panels.text);
        // Takes the change this build already covers, so the first frame doesn't end with a
        // needless second build.
        panels.text.take_change();

        WindowRunner runner;
        runner.attach(window, static_cast<bool>(hooks.script));

        WindowRunner::run_frames(window, runner.events, hooks, panels, ui_fonts, waker);

        // The back ends go before the ImGui context they're registered in, and the renderer while
        // the GL context is still current.
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplGlfw_Shutdown();
        ImGui::DestroyContext();
    }
    // A late worker wakes nothing once the window system is gone.
    waker->set({});
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}

}  // namespace tav
