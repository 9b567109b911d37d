#pragma once

#include <functional>
#include <span>

#include "gfx/textures.h"
#include "raster/soft_texture.h"

namespace tav {

// Font-atlas coverage as the font texture's texels (premultiplied white, coverage raised to the
// power 0.55), one texel per coverage value; shared with the editor's OpenGL back end.
void convert_coverage(std::span<const float> coverage, gfx::Color32* texels);

// Brings the store up to date with a frame's texture changes, in order: a colour image with a
// position patches a texture the store holds; any other colour image replaces the texture under
// its id (with the level chain). A font-coverage image only marks the font texture stale. When it
// is stale or missing, `font_atlas` is asked for a snapshot of the whole atlas, which becomes
// managed texture 0. Freed ids stay until `remove_freed_textures`.
void apply_texture_changes(const gfx::TexturesDelta& delta, TextureStore& store,
                           const std::function<gfx::CoverageImage()>& font_atlas);

// Brings the font texture (managed texture 0) up to date with the atlas after `change`: made from
// the whole atlas when the store lacks it or holds another width or the change is whole, else
// taken to the atlas's height, rows gained clear, and only the changed rows converted; in the
// memory its texels had, kept from the largest size. The same texels as a snapshot through
// apply_texture_changes, without copying the atlas.
void update_font_texture(const gfx::CoverageImage& atlas, const gfx::AtlasChange& change,
                         TextureStore& store);

// Drops the textures a frame freed; called once that frame is drawn.
void remove_freed_textures(const gfx::TexturesDelta& delta, TextureStore& store);

}  // namespace tav
