#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

struct ImDrawData;

namespace tav {

class GlPainter;

// The panels' pixels, kept from frame to frame in a framebuffer of the window's size. Each frame
// draws the whole window, but a panel whose drawing (its window's and its children's lists, their
// painters and its place) is the same as in the frame before is copied from the cache instead:
// dragging on the board redraws the board, not the panels around it, and the editor's frames
// during an export redraw only the progress. Needs a current OpenGL 3.3 context for its whole
// life.
class PanelCache {
  public:
    PanelCache() = default;
    ~PanelCache();
    PanelCache(const PanelCache&) = delete;
    PanelCache& operator=(const PanelCache&) = delete;

    // Draws `data` into the window's framebuffer, cleared before, in its order: the lists of the
    // root windows named in `panels` and of their children from the cache where unchanged, the
    // rest through `painter`. The clips of a panel drawn into the cache are narrowed to its window.
    void draw(ImDrawData& data, GlPainter& painter, std::span<const std::string_view> panels);

    // Draws every panel anew next frame: a texture the back ends don't count changed.
    void forget();

  private:
    // Pixels of the framebuffer, rows from the bottom.
    struct PixelRect {
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        bool overlaps(const PixelRect& o) const {
            return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
        }
    };
    struct Panel {
        std::string name;
        std::vector<std::byte> drawn;  // its drawing in the last frame that showed it
        bool cached = false;           // the cache holds `drawn`'s pixels
        PixelRect pixels;              // where they are
    };
    // Neighbouring lists of the draw data, a panel's or of none.
    struct Run {
        std::size_t first = 0;
        std::size_t count = 0;
        std::optional<std::size_t> panel;  // in the panels drawn
        ImRect rect;                       // the panel's window
        PixelRect pixels;                  // and its pixels
    };

    // The window rectangle's pixels in the cache.
    PixelRect pixels_of(const ImRect& rect, ImVec2 scale) const;
    // Sizes the cache to the framebuffer; false when it can't be made.
    bool fit(int width, int height);
    Panel& panel_named(std::string_view name);
    // Leaves the run to be drawn directly when its panel's drawing changed since the frame before
    // (or can't be compared: a callback's); else brings the panel up to date in the cache,
    // drawing it there if it isn't (which spoils the panels it draws over).
    void keep(const ImDrawData& data, Run& run, Panel& panel, GlPainter& painter);

    unsigned int framebuffer_ = 0;
    unsigned int colour_ = 0;
    int width_ = 0;
    int height_ = 0;
    uint64_t texture_changes_ = 0;
    std::vector<Panel> panels_;
    std::vector<Run> runs_;
    std::vector<std::byte> drawing_;  // this frame's, compared with a panel's `drawn`
};

}  // namespace tav
