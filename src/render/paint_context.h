#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "gfx/texture_id.h"
#include "model/enums.h"
#include "render/fonts/font_context.h"
#include "render/stroke_timing.h"
#include "render/thorvg/thorvg_slot.h"

namespace tav {

// A built-in line drawing as the item painter reads it, in drawing units (a 200 × 200 box centred
// on (100, 100)). The views point into a catalogue that outlives the frame.
struct DrawingArt {
    std::span<const PenStroke> strokes;    // in pen order
    std::span<const PenStroke> fills;      // closed regions beneath the strokes
    const StrokeTiming* timing = nullptr;  // of `strokes`; never null in a found drawing
};

// Finds the drawing whose name is exactly `name` (same bytes), or none.
using DrawingLookup = std::optional<DrawingArt> (*)(std::string_view name);

// A texture ready for painting and its size in texels.
struct ItemTexture {
    gfx::TextureId id;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Where the item painter finds the textures of pictures, vector frames and card frames: the
// painter never reads files, the board's texture preparation fills this source ahead of painting.
class TextureSource {
  public:
    virtual ~TextureSource() = default;

    // The texture registered under `key`, or none; never loads or renders anything. Keys: a
    // picture's path, a card's frame key ("web:" and 16 hex digits), either followed by "#mask",
    // "#sketch" or "#gray" for its stage images.
    virtual std::optional<ItemTexture> cached_texture(std::string_view key) = 0;

    // For a card's frame key, frame `frame` (a whole number) of its render, the size unused; for a
    // vector picture's path, frame `frame` rendered at width × height pixels. Loaded on first use
    // and kept; none while it cannot be had (no engine, no file, a failed render).
    virtual std::optional<ItemTexture> load_element_picture(std::string_view source, float frame,
                                                            uint32_t width, uint32_t height) = 0;
};

// What every item of one frame is painted with. Built once per frame by its painter and read by
// each item's painting on that thread.
struct PaintContext {
    // Present while the lines boil: the frame's wobble seed, which changes eight times a second.
    std::optional<uint32_t> boil_frame;
    FontContext& fonts;  // this thread's, for text layout and item sizes
    bool left_handed = false;
    Motion motion = Motion::Calm;
    DrawingLookup find_drawing = nullptr;  // none: drawing items paint nothing
    TextureSource* textures = nullptr;     // none: every picture shows its placeholder
    // Whether a vector engine is loaded, which a vector picture without a frame says it needs.
    bool (*vector_engine_loaded)() = thorvg_loaded;
    // Whether cards have a browser to be drawn by; none: not asked, a card waits to be drawn.
    bool (*browser_found)() = nullptr;
    // Painter units a stroke's line may move when its points are thinned to the size it is
    // drawn at; 0 keeps every point (exports). The editor's board uses a quarter pixel.
    float thin_tolerance = 0.0f;
};

// The wobble seed of the moment `seconds` into the scene: floor(8 × seconds), held to the range
// of 32 bits; negative and NaN times give 0.
uint32_t boil_frame(float seconds);

}  // namespace tav
