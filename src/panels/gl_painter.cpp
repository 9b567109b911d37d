/*
 * Draws collected shapes with OpenGL at the place in ImGui's draw order where each painter was
 * added. add() stores a painter and leaves a callback in the draw list that carries its index.
 * prepare() updates the textures, tessellates the painters and uploads their meshes into one pair
 * of buffers. render() has ImGui's back end walk the draw lists, and the callbacks lead to draw(),
 * which looks its painter's meshes up by index. finish_frame() empties the painter list, so an
 * index holds for one frame only.
 */
#include "panels/gl_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <variant>

// Makes glext.h declare the newer GL functions as prototypes, so it has to stand before the GL
// headers.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include "gfx/tessellator.h"
#include "panels/drawn_bytes.h"
#include "panels/panels_context.h"
#include "raster/texture_store.h"

namespace tav {
namespace {

static_assert(sizeof(gfx::Vertex) == 20, "vertices are uploaded as they are: pos, uv, colour");

// The atlas sits in textures_ under this id like a user texture, so draw() needs no special case
// for text.
constexpr gfx::TextureId font_texture = gfx::TextureId::managed(gfx::font_atlas_number);

// Turns pixels with y pointing down into clip space. On a screen 800 wide, x = 0, 400 and 800
// become -1, 0 and 1; y is flipped, so 0 lands at +1, the top edge.
constexpr const char* vertex_shader = R"(#version 330 core
uniform vec2 screen_size;
layout(location = 0) in vec2 pos;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 colour;
out vec2 texel_uv;
out vec4 vertex_colour;
void main() {
    texel_uv = uv;
    vertex_colour = colour;
    gl_Position = vec4(2.0 * pos.x / screen_size.x - 1.0, 1.0 - 2.0 * pos.y / screen_size.y, 0.0, 1.0);
}
)";

// Multiplies all four channels, alpha included; the blending in setup_state() takes the result as
// premultiplied.
constexpr const char* fragment_shader = R"(#version 330 core
uniform sampler2D texels;
in vec2 texel_uv;
in vec4 vertex_colour;
out vec4 out_colour;
void main() {
    out_colour = vertex_colour * texture(texels, texel_uv);
}
)";

// A failed compile is printed with at most 1023 characters of its log; the shader's name is
// returned either way.
GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "The painter's shader didn't compile: %s\n", log);
    }
    return shader;
}

GLint gl_filter(gfx::Filter filter) {
    return filter == gfx::Filter::nearest ? GL_NEAREST : GL_LINEAR;
}

// With mipmaps the option chooses the filter within a level, while the blend between two levels is
// linear in both cases.
GLint gl_min_filter(const gfx::TextureOptions& options) {
    if (!options.mipmaps) return gl_filter(options.minification);
    return options.minification == gfx::Filter::nearest ? GL_NEAREST_MIPMAP_LINEAR
                                                        : GL_LINEAR_MIPMAP_LINEAR;
}

GLint gl_wrap(gfx::Wrap wrap) {
    switch (wrap) {
        case gfx::Wrap::clamp:
            return GL_CLAMP_TO_EDGE;
        case gfx::Wrap::repeat:
            return GL_REPEAT;
        case gfx::Wrap::mirrored_repeat:
            return GL_MIRRORED_REPEAT;
    }
    // Reached only by a value outside the enumerators above.
    return GL_CLAMP_TO_EDGE;
}

}  // namespace

GlPainter::GlPainter() {
    const GLuint vertex = compile(GL_VERTEX_SHADER, vertex_shader);
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, fragment_shader);
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // The shaders are still attached, so GL only marks them here and frees them together with the
    // program.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    screen_size_location_ = glGetUniformLocation(program_, "screen_size");

    glGenVertexArrays(1, &vertex_array_);
    glGenBuffers(1, &vertex_buffer_);
    glGenBuffers(1, &index_buffer_);
    glBindVertexArray(vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    // The element buffer binding is part of the vertex array's state, so binding the vertex array
    // later brings the index buffer along. The GL_ARRAY_BUFFER binding isn't, which is why
    // upload_meshes() binds the vertex buffer again itself.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index_buffer_);
    const auto stride = static_cast<GLsizei>(sizeof(gfx::Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(gfx::Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(gfx::Vertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(gfx::Vertex, color)));
    glBindVertexArray(0);
}

// A texture waiting in freed_ is still in textures_ until finish_frame(), so the loop covers it
// too.
GlPainter::~GlPainter() {
    for (const auto& [id, texture] : textures_)
        glDeleteTextures(1, &texture.name);
    glDeleteBuffers(1, &index_buffer_);
    glDeleteBuffers(1, &vertex_buffer_);
    glDeleteVertexArrays(1, &vertex_array_);
    glDeleteProgram(program_);
}

void GlPainter::add(ImDrawList& list, gfx::Painter painter) {
    const std::size_t index = painters_.size();
    painters_.push_back(std::move(painter));
    // The index travels in the pointer's value. An address into painters_ would dangle as soon as
    // a later add() made the vector grow.
    list.AddCallback(draw_callback, reinterpret_cast<void*>(static_cast<std::uintptr_t>(index)));
    // ImGui 1.86 merges a table's draw channels dropping each one's last empty command, and a
    // render-state reset is one: inside a table cell the second reset keeps the first.
    list.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
    list.AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

void GlPainter::prepare(gfx::Fonts& fonts, gfx::Textures& textures) {
    // The pixel rows are tightly packed; an alignment or row length left by other GL code would
    // skew the uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    const gfx::TexturesDelta delta = textures.take_delta();
    if (!delta.set.empty() || !delta.free.empty()) ++texture_changes_;
    bool whole_font = false;
    for (const auto& [id, change] : delta.set) {
        // A coverage image only signals that the font texture must be sent whole. Its texels are
        // then read from fonts.atlas(), not from this change.
        if (std::holds_alternative<gfx::CoverageImage>(change.image)) {
            whole_font = true;
        } else {
            apply_texture(id, change);
        }
    }
    // Deletion waits for finish_frame(), because this frame's meshes may still draw with these
    // textures.
    freed_.insert(freed_.end(), delta.free.begin(), delta.free.end());
    update_font_texture(fonts, whole_font);

    // Grows but doesn't shrink, so entries past painters_.size() can be left from an earlier
    // frame. Loops over the frame's meshes therefore stop at painters_.size().
    if (primitives_.size() < painters_.size()) primitives_.resize(painters_.size());
    const gfx::CoverageImage& atlas = fonts.atlas();
    for (std::size_t k = 0; k < painters_.size(); ++k) {
        gfx::tessellate_into(primitives_[k], painters_[k].shapes(), painters_[k].pixels_per_point(),
                             atlas.width, atlas.height);
    }
    upload_meshes();
}

// Runs over the meshes twice: first to count, so that each buffer is allocated once at its full
// size, then to copy them straight into the mapped memory.
void GlPainter::upload_meshes() {
    std::size_t vertex_count = 0;
    std::size_t index_count = 0;
    for (std::size_t k = 0; k < painters_.size(); ++k) {
        for (const gfx::ClippedPrimitive& primitive : primitives_[k]) {
            if (const gfx::Mesh* mesh = gfx::mesh_of(primitive)) {
                vertex_count += mesh->vertices.size();
                index_count += mesh->indices.size();
            }
        }
    }
    // Stays false when there is nothing to upload or a buffer can't be mapped. draw() then skips
    // the meshes but still runs paint callbacks.
    uploaded_ = false;
    if (vertex_count == 0 || index_count == 0) return;
    glBindVertexArray(vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
    const auto vertex_bytes = static_cast<GLsizeiptr>(vertex_count * sizeof(gfx::Vertex));
    const auto index_bytes = static_cast<GLsizeiptr>(index_count * sizeof(uint32_t));
    // Null data gives the buffer fresh storage, so the driver needn't wait for draws that still
    // read the previous frame's contents.
    glBufferData(GL_ARRAY_BUFFER, vertex_bytes, nullptr, GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, index_bytes, nullptr, GL_STREAM_DRAW);
    constexpr GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT;
    auto* vertices =
        static_cast<gfx::Vertex*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, vertex_bytes, access));
    auto* indices =
        static_cast<uint32_t*>(glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, 0, index_bytes, access));
    if (vertices != nullptr && indices != nullptr) {
        if (first_indices_.size() < painters_.size()) first_indices_.resize(painters_.size());
        // Indices count from the buffer's start, so that neighbouring meshes draw as one.
        uint32_t base = 0;
        // For example, a first mesh with 4 vertices and 6 indices leaves base at 4 and at at 6.
        // The second mesh's index 0 is then written as 4, and its indices start at position 6.
        std::size_t at = 0;
        for (std::size_t k = 0; k < painters_.size(); ++k) {
            first_indices_[k].clear();
            for (const gfx::ClippedPrimitive& primitive : primitives_[k]) {
                // Recorded before the mesh test, so a paint callback gets an entry as well and
                // first_indices_[k] matches primitives_[k] position by position.
                first_indices_[k].push_back(at);
                const gfx::Mesh* mesh = gfx::mesh_of(primitive);
                if (mesh == nullptr) continue;
                std::ranges::copy(mesh->vertices, vertices + base);
                for (const uint32_t index : mesh->indices)
                    indices[at++] = index + base;
                base += static_cast<uint32_t>(mesh->vertices.size());
            }
        }
        uploaded_ = true;
    }
    // Each buffer is unmapped on its own, even if mapping the other failed, since GL can't draw
    // from a buffer that is still mapped this way.
    if (vertices != nullptr) glUnmapBuffer(GL_ARRAY_BUFFER);
    if (indices != nullptr) glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    glBindVertexArray(0);
}

void GlPainter::render(ImDrawData& data) {
    // Lets draw() use the size, position and scale of the data being drawn, which may not be what
    // ImGui::GetDrawData() returns. Cleared afterwards, as the data belongs to the caller.
    rendering_ = &data;
    ImGui_ImplOpenGL3_RenderDrawData(&data);
    rendering_ = nullptr;
}

// Walks the primitives in drawing order. When a paint callback makes it return false, the bytes of
// the primitives before it are already in `out`.
bool GlPainter::append_drawn(const ImDrawCmd& command, std::vector<std::byte>& out) const {
    if (command.UserCallback != draw_callback) return false;
    const auto index = reinterpret_cast<std::uintptr_t>(command.UserCallbackData);
    // After finish_frame() painters_ is empty, so a command kept from that frame fails here even
    // though primitives_ still has an entry for it.
    if (index >= primitives_.size() || index >= painters_.size()) return false;
    for (const gfx::ClippedPrimitive& primitive : primitives_[index]) {
        if (std::holds_alternative<gfx::PaintCallback>(primitive.primitive)) return false;
        append_bytes(out, primitive.clip);
        const gfx::Mesh* mesh = gfx::mesh_of(primitive);
        if (mesh == nullptr) continue;
        // Only the texture's identity goes in, not its texels; texture_changes() is what tells
        // that those may differ.
        append_bytes(out, mesh->texture.kind);
        append_bytes(out, mesh->texture.number);
        append_span(out, std::span<const gfx::Vertex>(mesh->vertices));
        append_span(out, std::span<const uint32_t>(mesh->indices));
    }
    return true;
}

// Has to follow render(), because draw() finds its meshes and textures through the containers
// changed here.
void GlPainter::finish_frame() {
    for (const gfx::TextureId& id : freed_) {
        // The lookup makes an id that was freed twice, or that has no texture here, do nothing.
        if (const auto found = textures_.find(id); found != textures_.end()) {
            glDeleteTextures(1, &found->second.name);
            textures_.erase(found);
        }
    }
    freed_.clear();
    painters_.clear();
}

// Takes colour images only: std::get throws on a coverage image, which prepare() has already
// sorted out.
void GlPainter::apply_texture(gfx::TextureId id, const gfx::ImageDelta& delta) {
    const auto& image = std::get<gfx::ColorImage>(delta.image);
    // With fewer pixels than the size promises, GL would read past the end of the array.
    if (image.pixels.size() != std::size_t{image.width} * image.height) return;
    auto found = textures_.find(id);
    // A patch changes texels only; the filter, wrap and mipmap settings stay as they were at the
    // last whole upload.
    if (delta.pos && found != textures_.end()) {
        glBindTexture(GL_TEXTURE_2D, found->second.name);
        glTexSubImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>((*delta.pos)[0]),
                        static_cast<GLint>((*delta.pos)[1]), static_cast<GLsizei>(image.width),
                        static_cast<GLsizei>(image.height), GL_RGBA, GL_UNSIGNED_BYTE,
                        image.pixels.data());
        // The smaller levels are computed from level 0, so without this they would keep showing
        // the old texels.
        if (found->second.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        return;
    }
    if (found == textures_.end()) {
        GlTexture texture;
        glGenTextures(1, &texture.name);
        found = textures_.emplace(id, texture).first;
    }
    const gfx::TextureOptions& options = delta.options;
    // Remembered for later patches, which look here and not at their own options.
    found->second.mipmaps = options.mipmaps;
    glBindTexture(GL_TEXTURE_2D, found->second.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, gl_filter(options.magnification));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, gl_min_filter(options));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, gl_wrap(options.wrap));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, gl_wrap(options.wrap));
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(image.width),
                 static_cast<GLsizei>(image.height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.pixels.data());
    if (options.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
}

// Brings the atlas texture up to date, either whole or by the range of changed rows. Coverage is
// converted into staging_ first, which keeps its memory between calls.
void GlPainter::update_font_texture(gfx::Fonts& fonts, bool whole) {
    const gfx::AtlasChange change = fonts.take_atlas_change();
    const gfx::CoverageImage& atlas = fonts.atlas();
    if (atlas.width == 0 || atlas.height == 0 ||
        atlas.coverage.size() != std::size_t{atlas.width} * atlas.height) {
        return;
    }
    // prepare() may have counted the same change already, so the counter can rise twice in one
    // call. It is good for noticing a difference, not for counting updates.
    if (whole || change.whole || change.first_row < change.end_row) ++texture_changes_;
    auto found = textures_.find(font_texture);
    const bool resized = atlas.width != font_width_ || atlas.height != font_height_;
    if (found == textures_.end()) {
        GlTexture texture;
        glGenTextures(1, &texture.name);
        found = textures_.emplace(font_texture, texture).first;
        glBindTexture(GL_TEXTURE_2D, texture.name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        whole = true;
    }
    glBindTexture(GL_TEXTURE_2D, found->second.name);
    // A sub-image can't change a texture's size, so a resized atlas needs glTexImage2D, as does a
    // texture created just above, which has no storage yet.
    if (whole || resized || change.whole) {
        staging_.resize(atlas.coverage.size());
        convert_coverage(atlas.coverage, staging_.data());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(atlas.width),
                     static_cast<GLsizei>(atlas.height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     staging_.data());
        font_width_ = atlas.width;
        font_height_ = atlas.height;
        return;
    }
    // The changed rows are first_row up to but not including end_row. With an atlas 512 wide, rows
    // 10 to 14 start at texel 5120 and cover 4 × 512 = 2048 texels.
    const uint32_t end_row = std::min(change.end_row, atlas.height);
    if (change.first_row >= end_row) return;
    const std::size_t first = std::size_t{change.first_row} * atlas.width;
    const std::size_t count = std::size_t{end_row - change.first_row} * atlas.width;
    staging_.resize(count);
    convert_coverage(std::span(atlas.coverage).subspan(first, count), staging_.data());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(change.first_row),
                    static_cast<GLsizei>(atlas.width),
                    static_cast<GLsizei>(end_row - change.first_row), GL_RGBA, GL_UNSIGNED_BYTE,
                    staging_.data());
}

// ImGui takes a plain function pointer, hence a static method that finds the painter through the
// panels context.
void GlPainter::draw_callback(const ImDrawList*, const ImDrawCmd* command) {
    GlPainter* painter = panels_context().painter;
    if (painter == nullptr) return;
    painter->draw(reinterpret_cast<std::uintptr_t>(command->UserCallbackData), *command);
}

// Sets all the state the mesh draws rely on, because ImGui's back end or a paint callback has used
// the context just before.
void GlPainter::setup_state(float width, float height) {
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // The colour is already multiplied by its alpha, so the source factor is one. The alpha
    // factors add up coverage: 0.5 drawn over 0.5 gives 0.5 × 0.5 + 0.5 = 0.75.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "texels"), 0);
    glUniform2f(screen_size_location_, width, height);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vertex_array_);
    glBindBuffer(GL_ARRAY_BUFFER, vertex_buffer_);
}

// Draws one painter's primitives in order, joining neighbours that share clip and texture. The
// bounds checks make a callback do nothing when its index has no painter, or when no mesh data has
// ever been written.
void GlPainter::draw(std::size_t index, const ImDrawCmd& command) {
    if (index >= painters_.size() || index >= primitives_.size() ||
        index >= first_indices_.size()) {
        return;
    }
    // The fallback serves a callback that runs while render() isn't active.
    const ImDrawData* data = rendering_ != nullptr ? rendering_ : ImGui::GetDrawData();
    // Clip edges are moved by DisplayPos and then scaled: an edge at x = 110 with DisplayPos.x =
    // 100 and a scale of 2 falls on pixel 20.
    const ImVec2 scale = data->FramebufferScale;
    const float width = data->DisplaySize.x * scale.x;
    const float height = data->DisplaySize.y * scale.y;
    // ImGui's clip at this point, in framebuffer pixels.
    const gfx::Rect outer{{(command.ClipRect.x - data->DisplayPos.x) * scale.x,
                           (command.ClipRect.y - data->DisplayPos.y) * scale.y},
                          {(command.ClipRect.z - data->DisplayPos.x) * scale.x,
                           (command.ClipRect.w - data->DisplayPos.y) * scale.y}};
    setup_state(width, height);
    const std::vector<gfx::ClippedPrimitive>& list = primitives_[index];
    std::size_t k = 0;
    while (k < list.size()) {
        const gfx::ClippedPrimitive& primitive = list[k];
        if (const auto* callback = std::get_if<gfx::PaintCallback>(&primitive.primitive)) {
            if (callback->run) callback->run();
            // The callback may have changed any GL state, so it is set again before the next mesh.
            setup_state(width, height);
            ++k;
            continue;
        }
        const gfx::Mesh* mesh = gfx::mesh_of(primitive);
        const std::size_t first = k;
        // The meshes after it with its clip and texture lie next in the buffers: one draw.
        std::size_t count = 0;
        // Starts at the primitive itself, so its own indices are counted too. Three matching
        // meshes of 6 indices each become one draw of 18, starting at the first one's position in
        // the index buffer.
        for (; k < list.size(); ++k) {
            const gfx::Mesh* next = gfx::mesh_of(list[k]);
            if (next == nullptr || list[k].clip != primitive.clip ||
                (mesh != nullptr && next->texture != mesh->texture)) {
                break;
            }
            count += next->indices.size();
        }
        // Nothing was taken into the run, so k is moved on here; otherwise the outer loop would
        // stay on this primitive for good.
        if (k == first) ++k;  // an empty shared mesh
        if (mesh == nullptr || count == 0 || !uploaded_) continue;
        const auto texture = textures_.find(mesh->texture);
        if (texture == textures_.end()) continue;
        const float x0 = std::max(primitive.clip.min.x, outer.min.x);
        const float y0 = std::max(primitive.clip.min.y, outer.min.y);
        const float x1 = std::min(primitive.clip.max.x, outer.max.x);
        const float y1 = std::min(primitive.clip.max.y, outer.max.y);
        // An empty intersection has nothing to show, and a negative scissor size is a GL error. In
        // this negated form a NaN in the comparison skips the draw too.
        if (!(x1 > x0 && y1 > y0)) continue;
        // Edges are rounded outwards so that partly covered pixels are kept: x from 10.4 to 20.2
        // gives left 10 and width 21 - 10 = 11.
        const auto left = static_cast<GLint>(std::floor(x0));
        const auto top = static_cast<GLint>(std::floor(y0));
        // GL measures the scissor box from the bottom: in a framebuffer 600 high, a clip ending at
        // y = 100 starts at 500.
        glScissor(left, static_cast<GLint>(height) - static_cast<GLint>(std::ceil(y1)),
                  static_cast<GLsizei>(std::ceil(x1)) - left,
                  static_cast<GLsizei>(std::ceil(y1)) - top);
        glBindTexture(GL_TEXTURE_2D, texture->second.name);
        // The last argument is a byte offset into the bound index buffer, so a first index of 6
        // becomes 24.
        glDrawElements(
            GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(first_indices_[index][first] * sizeof(uint32_t)));
    }
}

void paint_in_window(gfx::Painter painter) {
    GlPainter* back_end = panels_context().painter;
    if (back_end != nullptr) back_end->add(*ImGui::GetWindowDrawList(), std::move(painter));
}

gfx::Rect last_item_rect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return {{min.x, min.y}, {max.x, max.y}};
}

// Uses the horizontal framebuffer scale for both axes.
gfx::Painter last_item_painter() {
    return gfx::Painter(last_item_rect(), ImGui::GetIO().DisplayFramebufferScale.x);
}

}  // namespace tav
