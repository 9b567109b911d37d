#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "gfx/fonts.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "gfx/textures_store.h"

struct ImDrawList;
struct ImDrawCmd;
struct ImDrawData;

namespace tav {

// The editor's OpenGL back end for painted areas: draws what `gfx::Painter`s collected inside
// Dear ImGui's draw order, each at its place in a draw list and within ImGui's clip there. Needs a
// current OpenGL 3.3 core context for its whole life.
//
// Supports: triangle meshes with 32-bit indices and premultiplied RGBA8 vertex colours, drawn with
// premultiplied blending (sRGB bytes blended directly, as the CPU rasteriser does); the font
// atlas (managed texture 0), converted from coverage as the CPU rasteriser converts it and
// updated by changed rows; user textures with their filter, wrap and mipmap options, replaced
// whole or patched by rectangle; paint callbacks, run in place; clip rectangles intersected with
// ImGui's.
class GlPainter {
  public:
    GlPainter();
    ~GlPainter();
    GlPainter(const GlPainter&) = delete;
    GlPainter& operator=(const GlPainter&) = delete;

    // Draws `painter` at this point of `list`, then lets ImGui restore its own state.
    void add(ImDrawList& list, gfx::Painter painter);

    // Between ImGui::Render and drawing ImGui's draw data: uploads the texture changes (the
    // painters' and the atlas rows with new glyphs) and tessellates the frame's painters.
    void prepare(gfx::Fonts& fonts, gfx::Textures& textures);

    // Draws ImGui's draw data, the frame's or a run of its lists, painters in place.
    void render(ImDrawData& data);

    // Appends to `out` what `command` draws when it is one of this back end's painters: its
    // primitives' clips, textures, vertices and indices. False when that can't be told from them:
    // a paint callback, or another back end's callback.
    bool append_drawn(const ImDrawCmd& command, std::vector<std::byte>& out) const;

    // How many times textures have been set, patched or freed; a drawing kept from before a
    // change may show old texels.
    uint64_t texture_changes() const { return texture_changes_; }

    // Once the frame is drawn: deletes the textures freed in it and lets its painters go.
    void finish_frame();

  private:
    struct GlTexture {
        unsigned int name = 0;
        bool mipmaps = false;
    };

    static void draw_callback(const ImDrawList* list, const ImDrawCmd* command);
    void draw(std::size_t index, const ImDrawCmd& command);
    void setup_state(float width, float height);
    void apply_texture(gfx::TextureId id, const gfx::ImageDelta& delta);
    void update_font_texture(gfx::Fonts& fonts, bool whole);
    // Every painter's triangles into the buffers, in one upload per frame.
    void upload_meshes();

    unsigned int program_ = 0;
    int screen_size_location_ = -1;
    unsigned int vertex_array_ = 0;
    unsigned int vertex_buffer_ = 0;
    unsigned int index_buffer_ = 0;
    std::unordered_map<gfx::TextureId, GlTexture, gfx::TextureIdHash> textures_;
    uint32_t font_width_ = 0;
    uint32_t font_height_ = 0;
    std::vector<gfx::Color32> staging_;
    std::vector<gfx::TextureId> freed_;

    std::vector<gfx::Painter> painters_;
    // Kept from frame to frame: a frame like the last one tessellates without allocating.
    std::vector<std::vector<gfx::ClippedPrimitive>> primitives_;
    // Per painter and primitive: where its indices start in the index buffer.
    std::vector<std::vector<std::size_t>> first_indices_;
    bool uploaded_ = false;
    uint64_t texture_changes_ = 0;
    const ImDrawData* rendering_ = nullptr;  // what render() is drawing
};

// Draws `painter` at this point of the current ImGui window, through the current context's back
// end (panels_context.h); a headless context has none and draws nothing.
void paint_in_window(gfx::Painter painter);

// The last ImGui item's rectangle, in points.
gfx::Rect last_item_rect();

// A painter over last_item_rect, clipped to it, at the display's pixels per point: for a widget
// that paints itself.
gfx::Painter last_item_painter();

}  // namespace tav
