#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "board/board_textures.h"
#include "export/drift_layer.h"
#include "gfx/textures_store.h"
#include "model/camera_path.h"
#include "model/enums.h"
#include "model/project.h"
#include "raster/band_workers.h"
#include "raster/rasterise.h"
#include "raster/soft_texture.h"
#include "render/fonts/font_context.h"
#include "render/item_painter.h"

namespace tav {

struct FrameSize {
    uint32_t width = 0;
    uint32_t height = 0;

    bool operator==(const FrameSize&) const = default;
};

// The frame of an output whose short side asks for `quality` pixels: the short side held to
// still_quality's range (export_settings.h), even; the long side in the shape's proportion
// (board_width.h), rounded, then made even (1001 gives 1778 × 1000 on Wide).
FrameSize offscreen_frame_size(uint32_t quality, Shape shape);

// The background with the items that rest (item_stillness) before the first item entering, but
// for those an item changing before them can reach, painted at one camera view and one boil
// frame: frames that share them start from a copy of it and paint only the other items, which
// gives the same bytes as painting every item.
struct SettledLayer {
    std::vector<uint8_t> pixels;  // premultiplied RGBA at frame size, unfinished
    Camera view;
    std::optional<uint32_t> boil_frame;
    // The first items, in play order, as layer_holds reads them (paint_scene.h): blank or resting
    // for one the layer holds, changing for one it leaves to the frames.
    std::vector<ItemStillness> items;
};

// The settled items alone, over transparent, at `scale` times the frame's size per side and one
// view: while the camera drifts, each frame lays them over the background, resampled to its own
// view a tap per pixel, rather than painting them again. Close to, not the same bytes as,
// painting every item.
struct DriftLayer {
    SettledLayer settled;  // its pixels `scale` times the frame's size per side
    uint32_t scale = 2;
    std::vector<uint8_t> tiles;  // mark_drift_tiles
    // The board of the frame being drawn at the layer's view, to paint newly settled items with.
    BoardState at_view;
    // What the frame being drawn starts from: the background with the layer's taps, composed band
    // by band with `map`.
    std::vector<uint8_t> composed;
    DriftMap map;
};

// Where the frame being drawn took its settled items from: painted with the rest, the settled
// layer, the drift layer, or the travel layer (a DriftLayer at the frame's own size, laid at each
// of a blurred frame's drawings' own views while the camera travels between shots).
enum class FrameLayer { none, settled, drift, travel };

// Draws the frames of one output (one shape at one size) on the processor, with fonts and
// textures of its own. The board's background and the vignette are made once, at the first frame,
// and every frame starts from a copy of the background, or of the settled layer while the camera
// holds; cards missing from the frame cache are rendered when first needed. Owned and used by one
// thread; movable.
struct OffscreenRenderer {
    uint32_t frame_width = 0;
    uint32_t frame_height = 0;
    // Pencil or chalk lines, or a chalk board: the lines' wobble changes eight times a second.
    bool line_boil = false;
    // The background, premultiplied RGBA at frame size, once the first frame is drawn.
    std::optional<std::vector<uint8_t>> background_layer;
    // One byte per pixel, 255 where the vignette leaves the pixel as it is; only with a vignette.
    std::optional<std::vector<uint8_t>> vignette_mask;
    // The project's camera plan, built with the layers: planning costs far more than a frame's
    // camera, and every frame is drawn from the same project.
    std::optional<CameraPlan> camera_plan;
    // Of the three layers below, only the one the last frame took is kept.
    // Kept while the camera holds; only for a view that held since the renderer's last frame, so
    // a camera move costs nothing more than before.
    std::optional<SettledLayer> settled;
    // Kept while the camera drifts: only for a view that moved little in the moment before, so a
    // camera travelling between shots costs nothing more.
    std::optional<DriftLayer> drifting;
    // Kept while the camera travels between shots, for blurred frames: each of a frame's drawings
    // lays the layer's taps at its own view (sample_maps), noting their columns in `laid`;
    // `touched` gives the drawn and laid columns together.
    std::optional<DriftLayer> travelling;
    std::vector<DriftMap> sample_maps;
    std::vector<WrittenColumns> laid;
    std::vector<WrittenColumns> touched;
    FrameLayer frame_layer = FrameLayer::none;
    BoardState probe;  // the board a moment before the frame being drawn, kept for its storage
    bool use_settled_layer = true;  // off: every frame paints every item, to compare with
    // On for the frames of a video (ExportFrameDrawer): a drifting frame may then take the drift
    // layer, close to painting every item but not its bytes; a still keeps them.
    bool use_drift_layer = false;
    std::optional<Camera> last_view;
    // What the frame being drawn starts from: the background, the settled layer, or the drift
    // layer's composed frame (whose rows are whole once the band's `fill` ran). Valid while
    // draw_offscreen_samples' task runs.
    std::span<const uint8_t> base;
    // The boards of the frame being drawn, which items a layer may hold at them (as
    // SettledLayer::items), and where those left to the frames can paint: kept for their storage.
    std::vector<BoardState> states;
    std::vector<ItemStillness> stillness;
    std::vector<gfx::Rect> left_reach;
    // On the heap, as the board's textures keep pointers to them.
    std::unique_ptr<FontContext> fonts;
    std::unique_ptr<gfx::Textures> textures;
    // The rasteriser's copies of the textures.
    TextureStore soft_textures;
    // Declared after the textures it frees into.
    BoardTextures board;
};

struct OffscreenOutput {
    OffscreenRenderer renderer;
    // The project refitted to the output's shape, text measured in the renderer's fonts; every
    // frame is drawn from it.
    Project project;
};

// A renderer for `project` in `shape` with `quality` pixels on its short side (see
// offscreen_frame_size), loading the fonts the project's texts name. Reports no errors: what
// cannot be loaded paints as the board painters paint what is missing.
OffscreenOutput make_offscreen_renderer(const Project& project, uint32_t quality, Shape shape);

// The board of the refitted `project` at `t` seconds into `frame` (frame width × height × 4
// bytes, premultiplied RGBA, every alpha 255); pixels nothing covers are black. Any time in any
// order. `finished` takes each band of the frame once it is whole, on that band's thread.
// Throws std::invalid_argument for a frame of another size.
void draw_offscreen_frame_into(OffscreenRenderer& renderer, const Project& project, float t,
                               std::span<uint8_t> frame, BandTask finished = {});

// The board of the refitted `project` at each of `times` in turn, drawn band by band into
// `scratch` (frame width × height × 4 bytes) as draw_offscreen_frame_into draws it but
// unfinished: no vignette, and alpha as the drawing left it. Once drawing k is whole in a band's
// rows they go to `drawn(rows, first_row, k, written)` on that band's thread, before the next
// drawing takes the rows, so every drawing of a band is made while its rows stay in that
// processor's cache. Outside the columns that `written` gives for each row, the rows hold
// `renderer.base` (the background, or the settled layer); `drawn` must leave the rows as it finds
// them, except after the last drawing, when they are its own (a blurred frame's average may take
// them). For blur samples, whose average is finished once (finish_offscreen_rows): the vignette
// scales each pixel alike, so finishing the average gives the finished samples' average within 1,
// and a pixel every sample shares exactly its sharp value. Throws std::invalid_argument for a frame
// of another size.
void draw_offscreen_samples(OffscreenRenderer& renderer, const Project& project,
                            std::span<const float> times, std::span<uint8_t> scratch,
                            DrawingTask drawn);

// Finishes whole rows of a frame of the renderer's size whose top row is frame row `first_row`:
// the vignette (once the first frame has built it) and every alpha 255.
void finish_offscreen_rows(const OffscreenRenderer& renderer, std::span<uint8_t> rows,
                           uint32_t first_row);

// The same into a new buffer.
std::vector<uint8_t> draw_offscreen_frame(OffscreenRenderer& renderer, const Project& project,
                                          float t);

}  // namespace tav
