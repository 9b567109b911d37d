/*
 * Brings a store of software textures up to date with texture deltas. Colour images are applied
 * one by one, as a patch or as a whole texture, while the font texture is rebuilt from the
 * coverage that `font_atlas` returns, not from the delta. Freed ids are erased by a separate call.
 */
#include "export/texture_store.h"

#include <cmath>
#include <utility>
#include <variant>
#include <vector>

#include "base/saturate.h"

namespace tav {
namespace {

constexpr gfx::TextureId font_texture = gfx::TextureId::managed(gfx::font_atlas_number);

// Coverage 0..1 as a premultiplied white texel, raised to the power 0.55.
gfx::Color32 font_texel(float coverage) {
    // The power lifts partial coverage: 0.5 becomes about 0.68, a byte near 174.
    const uint8_t byte = saturate_cast<uint8_t>(std::pow(coverage, 0.55f) * 255.0f + 0.5f);
    return {byte, byte, byte, byte};
}

SoftTexture font_soft_texture(const gfx::CoverageImage& atlas) {
    std::vector<gfx::Color32> texels;
    texels.reserve(atlas.coverage.size());
    // The atlas is mostly runs of one value (empty space): reuse the last conversion.
    float last_coverage = 0.0f;
    // Has to be the texel of `last_coverage`'s starting value: an atlas that begins with 0 pushes
    // it without converting.
    gfx::Color32 last_texel = font_texel(0.0f);
    for (const float c : atlas.coverage) {
        if (c != last_coverage) {
            last_coverage = c;
            last_texel = font_texel(c);
        }
        texels.push_back(last_texel);
    }
    return SoftTexture::from_image(atlas.width, atlas.height, std::move(texels), WrapMode::clamp,
                                   false);
}

}  // namespace

void apply_texture_changes(const gfx::TexturesDelta& delta, TextureStore& store,
                           const std::function<gfx::CoverageImage()>& font_atlas) {
    // A store without the font texture gets one even when the delta sets nothing.
    bool refresh_font = !store.contains(font_texture);
    for (const auto& [id, change] : delta.set) {
        const auto* image = std::get_if<gfx::ColorImage>(&change.image);
        // A change that isn't a colour image only raises the flag, so several cost one rebuild
        // after the loop.
        if (image == nullptr) {
            refresh_font = true;
            continue;
        }
        const auto existing = store.find(id);
        if (change.pos && existing != store.end()) {
            existing->second.write_rect((*change.pos)[0], (*change.pos)[1], image->width,
                                        image->height, image->pixels);
        } else {
            store.insert_or_assign(
                id, SoftTexture::from_image(image->width, image->height, image->pixels,
                                            change.options.wrap, true));
        }
    }
    if (refresh_font) store.insert_or_assign(font_texture, font_soft_texture(font_atlas()));
}

void remove_freed_textures(const gfx::TexturesDelta& delta, TextureStore& store) {
    for (const gfx::TextureId& id : delta.free)
        store.erase(id);
}

}  // namespace tav
