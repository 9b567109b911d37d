#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/atlas_p.h"
#include "gfx/font_definitions.h"
#include "gfx/font_faces_p.h"
#include "gfx/galley.h"
#include "gfx/layout_cache_p.h"
#include "gfx/text_layout.h"
#include "gfx/textures.h"

namespace tav::gfx {

// A font context: the faces of one set of font definitions, text layout, and the glyph atlas
// (managed texture 0). Not shared between threads: each thread that paints or measures makes its
// own over the same definitions, whose font bytes are shared, not copied.
//
// Text geometry is in points and does not depend on the pixel scale; glyphs are rasterised at
// exactly size × pixels per point. The atlas reports itself through `take_atlas_delta`: after
// any change, the next call hands out the whole atlas as one coverage image. Galleys are kept
// while each frame uses them, so text that stays on the screen is laid out once.
class Fonts {
  public:
    explicit Fonts(const FontDefinitions& definitions);

    // Lays out the text and puts its glyphs, rasterised for `pixels_per_point`, into the atlas;
    // the same job at the same scale gives the galley kept from before.
    std::shared_ptr<const Galley> layout(const LayoutJob& job, float pixels_per_point);

    // The same rows, glyphs and size as `layout`, without ink and without touching the atlas.
    Galley measure(const LayoutJob& job);
    // `measure`, kept like the laid-out galleys.
    std::shared_ptr<const Galley> measured(const LayoutJob& job);

    // Starts a frame: the galleys the last frame did not use are let go, and an atlas more than
    // 80 % full is cleared, which leaves every galley laid out before unfit for painting (the
    // kept ones go too). Text laid out within a frame stays paintable to its end however the
    // atlas grows.
    void begin_frame();

    // Starts a frame as a new context would: the atlas cleared and every galley let go, so where
    // the frame's glyphs land, and how their texture coordinates round, depends on this frame
    // alone and not on the frames laid out before it. Costs laying the frame's text out and
    // copying its glyphs back into the atlas.
    void begin_fresh_frame();

    const CoverageImage& atlas() const { return atlas_.image(); }
    // Names the atlas's places as they stand: a new number after every clear, and no two contexts
    // share one, so triangles kept from a galley are fit for painting while it stays the same.
    uint64_t atlas_epoch() const { return atlas_epoch_; }
    TexturesDelta take_atlas_delta() { return atlas_.take_delta(); }
    // Instead of the delta, for a consumer that reads `atlas()` itself: which of its rows changed
    // since either was last taken, so that new glyphs cost their rows, not a copy of the atlas.
    AtlasChange take_atlas_change() { return atlas_.take_change(); }

  private:
    struct SectionFont {
        uint32_t family;
        float size;    // points
        float ascent;  // points
        float height;  // points
    };

    Galley lay_out(const LayoutJob& job);
    void add_ink(Galley& galley, float pixels_per_point);

    FontFaces faces_;
    GlyphAtlas atlas_;
    uint64_t atlas_epoch_;
    LayoutCache layouts_;
    // The sections of the latest layout, kept for their capacity.
    std::vector<SectionFont> sections_;
};

}  // namespace tav::gfx
