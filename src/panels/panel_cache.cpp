/*
 * Keeps finished pictures of window panels in an offscreen framebuffer, so that a panel which
 * draws the same as before is copied instead of rendered. Each frame, draw splits the draw lists
 * into runs by panel, and keep records what a run draws as bytes and compares them with the
 * panel's last ones. A changed run is rendered directly, while a repeated one is put into the
 * cache and copied from there. The offscreen image has the window's size and each panel lies in it
 * at its own place, so overlapping panels spoil each other's pictures. The GL context must be
 * current throughout, in the destructor as well.
 */
#include "panels/panel_cache.h"

#include <algorithm>
#include <cmath>
#include <optional>

// Has to come before the GL headers, as glext.h declares the framebuffer functions just when it is
// defined.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "panels/drawn_bytes.h"
#include "panels/gl_painter.h"

namespace tav {
namespace {

// What the window shows where nothing is drawn.
constexpr float ground[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Which of `panels` draws `list`: its window, or a child of it, named "window/child…".
std::optional<std::size_t> owner(const ImDrawList& list, std::span<const std::string_view> panels) {
    const std::string_view name = list._OwnerName != nullptr ? list._OwnerName : "";
    for (std::size_t k = 0; k < panels.size(); ++k) {
        const std::string_view panel = panels[k];
        // The slash keeps a longer name from matching by accident: the panel "tools" owns "tools"
        // and "tools/list", but not "tools2".
        if (name == panel ||
            (name.size() > panel.size() && name.starts_with(panel) && name[panel.size()] == '/')) {
            return k;
        }
    }
    return std::nullopt;
}

// Written after each command's fields, so that commands with equal fields but different kinds give
// different bytes.
enum class CommandKind : uint8_t { plain, reset, callback };

// Appends what the lists draw to `out`; false when a callback's drawing can't be told.
bool append_lists(std::span<ImDrawList* const> lists, const GlPainter& painter,
                  std::vector<std::byte>& out) {
    for (const ImDrawList* list : lists) {
        // The contents themselves are recorded rather than a hash, so two different drawings can't
        // be taken for the same one.
        append_span(out, std::span<const ImDrawVert>(
                             list->VtxBuffer.Data, static_cast<std::size_t>(list->VtxBuffer.Size)));
        append_span(out, std::span<const ImDrawIdx>(
                             list->IdxBuffer.Data, static_cast<std::size_t>(list->IdxBuffer.Size)));
        append_bytes(out, list->CmdBuffer.Size);
        for (const ImDrawCmd& command : list->CmdBuffer) {
            append_bytes(out, command.ClipRect);
            append_bytes(out, command.TextureId);
            append_bytes(out, command.VtxOffset);
            append_bytes(out, command.IdxOffset);
            append_bytes(out, command.ElemCount);
            if (command.UserCallback == nullptr) {
                append_bytes(out, CommandKind::plain);
            } else if (command.UserCallback == ImDrawCallback_ResetRenderState) {
                append_bytes(out, CommandKind::reset);
            } else {
                append_bytes(out, CommandKind::callback);
                // The command's fields don't tell what a callback paints, so the painter adds
                // that. If it can't, `out` is left half filled and the caller must not compare it.
                if (!painter.append_drawn(command, out)) return false;
            }
        }
    }
    return true;
}

// The lists' clips narrowed to `rect`: what they draw stays inside it.
void clip_lists(std::span<ImDrawList* const> lists, const ImRect& rect) {
    for (ImDrawList* list : lists) {
        for (ImDrawCmd& command : list->CmdBuffer) {
            // ClipRect holds the left, top, right and bottom edges in x, y, z and w. A clip from 0
            // to 500 across, narrowed to a panel from 100 to 400, becomes 100 to 400. The frame's
            // own lists are changed, which suits runs that are rendered into the cache and not
            // drawn again.
            command.ClipRect.x = std::max(command.ClipRect.x, rect.Min.x);
            command.ClipRect.y = std::max(command.ClipRect.y, rect.Min.y);
            command.ClipRect.z = std::min(command.ClipRect.z, rect.Max.x);
            command.ClipRect.w = std::min(command.ClipRect.w, rect.Max.y);
        }
    }
}

void render_lists(const ImDrawData& data, std::span<ImDrawList* const> lists, GlPainter& painter) {
    // A shallow copy keeps the display's size and scale while its list pointer is aimed at one
    // run. The copied totals of vertices and indices still describe the whole frame.
    ImDrawData part = data;
    part.CmdLists = const_cast<ImDrawList**>(lists.data());
    part.CmdListsCount = static_cast<int>(lists.size());
    painter.render(part);
}

void clear_to_ground() {
    glClearColor(ground[0], ground[1], ground[2], ground[3]);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

PanelCache::~PanelCache() {
    // GL ignores the name 0, so a cache that never made its buffers can be destroyed as well.
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
}

void PanelCache::forget() {
    // The recorded bytes stay, so a panel that hasn't changed is rendered into the cache again on
    // its next turn instead of first being seen as new.
    for (Panel& panel : panels_)
        panel.cached = false;
}

bool PanelCache::fit(int width, int height) {
    if (framebuffer_ != 0 && width == width_ && height == height_) return true;
    // New storage loses the old pictures. The size is noted at the end, once the framebuffer is
    // complete; until then it is 0 × 0, so a failed attempt is made again in the next frame.
    forget();
    width_ = 0;
    height_ = 0;
    if (colour_ == 0) glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (framebuffer_ == 0) glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) return false;
    width_ = width;
    height_ = height;
    return true;
}

PanelCache::PixelRect PanelCache::pixels_of(const ImRect& rect, ImVec2 scale) const {
    // Edges are rounded outwards to cover partly filled pixels, and rows are flipped because GL
    // counts them from the bottom. At scale 1 in a window 600 high, a panel from y = 10.5 to 100.2
    // gets rows 600 - 101 = 499 to 600 - 10 = 590. Clamping cuts off what lies outside the window.
    const auto column = [this](float x) { return std::clamp(static_cast<int>(x), 0, width_); };
    const auto row = [this](float y) {
        return height_ - std::clamp(static_cast<int>(y), 0, height_);
    };
    return {column(std::floor(rect.Min.x * scale.x)), row(std::ceil(rect.Max.y * scale.y)),
            column(std::ceil(rect.Max.x * scale.x)), row(std::floor(rect.Min.y * scale.y))};
}

PanelCache::Panel& PanelCache::panel_named(std::string_view name) {
    const auto found = std::ranges::find(panels_, name, &Panel::name);
    if (found != panels_.end()) return *found;
    return panels_.emplace_back(
        Panel{.name = std::string(name), .drawn = {}, .cached = false, .pixels = {}});
}

// Takes a panel through three frames: in the first its bytes are new, so they are stored and it is
// drawn directly; in the second they match, so it is rendered into the cache; from the third on it
// is just copied. A run whose `panel` is still set afterwards is copied by draw, and one whose
// `panel` was reset is rendered.
void PanelCache::keep(const ImDrawData& data, Run& run, Panel& panel, GlPainter& painter) {
    const std::span<ImDrawList* const> lists(data.CmdLists + run.first, run.count);
    drawing_.clear();
    // The place is compared too, because the clipping and the copy both depend on it.
    append_bytes(drawing_, run.rect.Min);
    append_bytes(drawing_, run.rect.Max);
    if (!append_lists(lists, painter, drawing_)) {
        // Empty bytes match no later frame, since each recording starts with the rectangle.
        panel.drawn.clear();
        panel.cached = false;
        run.panel.reset();
        return;
    }
    // A panel that changes every frame (the board under a drag) is drawn directly, with no copy
    // on top; one drawn twice alike goes into the cache.
    if (drawing_ != panel.drawn) {
        // Swapping hands the old buffer back for the next recording, so its storage is used again.
        panel.drawn.swap(drawing_);
        panel.cached = false;
        run.panel.reset();
        return;
    }
    if (panel.cached) return;
    panel.cached = true;
    panel.pixels = run.pixels;
    // The new picture overwrites these pixels, so a panel kept there earlier has to be rendered
    // again before it can be copied.
    for (Panel& other : panels_) {
        if (&other != &panel && other.pixels.overlaps(panel.pixels)) other.cached = false;
    }

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
    // glClear ignores the viewport; without the scissor it would wipe the other panels' pictures
    // as well.
    glEnable(GL_SCISSOR_TEST);
    const PixelRect& p = panel.pixels;
    glScissor(p.x0, p.y0, p.x1 - p.x0, p.y1 - p.y0);
    clear_to_ground();
    clip_lists(lists, run.rect);
    render_lists(data, lists, painter);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void PanelCache::draw(ImDrawData& data, GlPainter& painter,
                      std::span<const std::string_view> panels) {
    const ImVec2 scale = data.FramebufferScale;
    const int width = static_cast<int>(data.DisplaySize.x * scale.x);
    const int height = static_cast<int>(data.DisplaySize.y * scale.y);
    // The recorded bytes hold texture ids, not pixels, so a texture changed under the same id
    // would go unnoticed. A new count from the painter therefore drops all the pictures.
    if (painter.texture_changes() != texture_changes_) {
        forget();
        texture_changes_ = painter.texture_changes();
    }
    // Without a usable framebuffer no list is given an owner, so all of them form one run that is
    // rendered directly.
    const bool cached = width > 0 && height > 0 && fit(width, height);
    const std::span<ImDrawList* const> lists(data.CmdLists,
                                             static_cast<std::size_t>(data.CmdListsCount));

    // The lists in runs of neighbours, each a panel's (its window's and its children's, which lie
    // together) or of no panel.
    runs_.clear();
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const std::optional<std::size_t> panel = cached ? owner(*lists[i], panels) : std::nullopt;
        // Just neighbours are joined, which preserves the order of the lists and so which window
        // lies on top.
        if (!runs_.empty() && runs_.back().panel == panel) {
            ++runs_.back().count;
        } else {
            runs_.push_back(Run{.first = i, .count = 1, .panel = panel, .rect = {}, .pixels = {}});
        }
    }
    // Panels kept in one frame lie apart, so that one drawn into the cache spoils only what
    // other frames kept; one over an earlier one is drawn directly.
    for (std::size_t k = 0; k < runs_.size(); ++k) {
        Run& run = runs_[k];
        if (!run.panel) continue;
        Panel& panel = panel_named(panels[*run.panel]);
        const ImGuiWindow* window = ImGui::FindWindowByName(panel.name.c_str());
        if (window != nullptr) {
            run.rect = window->Rect();
            run.pixels = pixels_of(run.rect, data.FramebufferScale);
        }
        const auto apart = [&](const Run& earlier) {
            return !earlier.panel || !earlier.pixels.overlaps(run.pixels);
        };
        // Earlier runs that already lost their panel don't count, as they put nothing into the
        // cache. A panel without a window has no rectangle to copy and is rendered directly too.
        if (window == nullptr || !std::all_of(runs_.begin(), runs_.begin() + k, apart)) {
            run.panel.reset();
            continue;
        }
        keep(data, run, panel, painter);
    }

    // Rendering into the cache may have left its own viewport and scissor behind, so both are set
    // again before the whole window is cleared.
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    clear_to_ground();
    for (const Run& run : runs_) {
        if (!run.panel) {
            render_lists(data, lists.subspan(run.first, run.count), painter);
            continue;
        }
        // Scissoring, if anything drawn before left it on, would cut the copy.
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
        const PixelRect& p = run.pixels;
        // Source and target are the same rectangle, as the cache has the window's size, so pixels
        // are copied one to one. The copy replaces whatever was drawn under the panel earlier in
        // the frame.
        glBlitFramebuffer(p.x0, p.y0, p.x1, p.y1, p.x0, p.y0, p.x1, p.y1, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    }
}

}  // namespace tav
