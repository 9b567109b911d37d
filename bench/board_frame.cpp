// Paints a 60-item board (catalogue drawings, marks, handwritten and typeset text, pictures,
// vector art and cards, every entrance, emphasis and exit; among the items the moments find
// entering, a paragraph the pen writes, a typeset text cascading in, a picture drawn in bands, a
// vector picture and a card) at 20 moments of its timeline into 1920x1080 painters
// and tessellates them on one thread, then rasterises the same meshes on all band threads, as the
// export does. The last line is painting plus tessellating divided by rasterising: the painter
// must never be what the export waits on.
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <fmt/core.h>

#include "export/rasterise.h"
#include "export/texture_store.h"
#include "gfx/painter.h"
#include "gfx/tessellator.h"
#include "library/drawing_art.h"
#include "library/drawing_library.h"
#include "model/camera_path.h"
#include "model/enums.h"
#include "model/project.h"
#include "model/timing.h"
#include "render/baked_record.h"
#include "render/board_viewport.h"
#include "render/card_frames.h"
#include "render/card_key.h"
#include "render/element_size.h"
#include "render/fonts/font_context.h"
#include "render/item_painter.h"
#include "render/paint_context.h"

namespace {

using namespace tav;
using Clock = std::chrono::steady_clock;

constexpr uint32_t width = 1920;
constexpr uint32_t height = 1080;
const gfx::Rect screen{{0, 0}, {float(width), float(height)}};
constexpr std::size_t item_count = 60;
constexpr std::size_t moment_count = 20;
constexpr int sweeps = 10;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const char* const words[] = {"Plan the idea", "Draw it by hand", "Tell the story",
                             "Markets grow",  "One clear step",  "Ask why twice"};

// The texts entering at moments 7 and 2 (moment m falls in the reveal of item 3m + 1).
constexpr std::size_t paragraph_item = 22;
constexpr std::size_t cascade_item = 7;
const char* const paragraph =
    "Every good explainer starts\nwith one clear idea, drawn\nby hand, one stroke after\n"
    "another, while the camera\nfollows the pen.";

// The items entering at moments 5, 8 and 12 are a picture drawn in bands, a vector picture and a
// card; items 3m + 1 of other moments that end in 3 or 8 are pictures too.
constexpr std::size_t picture_item = 16;
constexpr std::size_t vector_item = 25;
constexpr std::size_t card_item = 37;

// What the board's texture preparation would hold: one picture (for every stage key as well) and
// one vector or card frame, as user textures the store is given once.
class BenchTextures : public TextureSource {
  public:
    static constexpr ItemTexture picture{gfx::TextureId::user(1), 640, 480};
    static constexpr ItemTexture frame{gfx::TextureId::user(2), 512, 512};

    std::optional<ItemTexture> cached_texture(std::string_view) override { return picture; }
    std::optional<ItemTexture> load_element_picture(std::string_view, float, uint32_t,
                                                    uint32_t) override {
        return frame;
    }

    static gfx::TexturesDelta upload() {
        gfx::TexturesDelta delta;
        for (const ItemTexture& texture : {picture, frame}) {
            gfx::ColorImage image{.width = texture.width, .height = texture.height, .pixels = {}};
            image.pixels.reserve(std::size_t{texture.width} * texture.height);
            for (uint32_t y = 0; y < texture.height; ++y) {
                for (uint32_t x = 0; x < texture.width; ++x)
                    image.pixels.push_back(gfx::Color32{uint8_t(x), uint8_t(y), 160, 255});
            }
            delta.set.push_back(
                {texture.id, {.image = std::move(image), .options = {}, .pos = {}}});
        }
        return delta;
    }
};

// Marks the card of `element` rendered: its record in the frame cache and a frame 0 on disk, in a
// data folder of the bench's own.
void card_ready(const Element& element) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "tav-bench-data";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::optional<CardJob> job = card_key(element.id, element.kind, element.color);
    const std::filesystem::path frame = card_frame_path(job->key, 0);
    std::filesystem::create_directories(frame.parent_path());
    std::ofstream(frame) << "frame";
    set_card_render(
        job->key,
        CardReady{Baked{.w = 900, .h = 400, .px = {1800, 800}, .frames = 0, .fps = 25, .secs = 0}});
}

// The drawings of the Marks category, and every other drawing of the catalogue.
std::array<std::vector<std::string>, 2> catalogue_names() {
    std::array<std::vector<std::string>, 2> names;
    for (const LibraryItem& item : drawing_library())
        names[item.category == "Marks" ? 0 : 1].emplace_back(item.name);
    return names;
}

// Sixty items on a 10 x 6 grid: of every five, three catalogue drawings, one Marks drawing and
// one text (handwritten and typeset in turn). Entrances, emphases and exits cycle through their
// values, but for a handwritten paragraph written by the pen and a typeset text cascading in; every
// third item leaves; camera moves shorter than an exit let it run into the next item's reveal.
Project board_project() {
    const auto [marks, drawings] = catalogue_names();
    Project project = new_project();
    for (std::size_t i = 0; i < item_count; ++i) {
        const Vec2 pos{static_cast<float>(i % 10) * 330.0f, static_cast<float>(i / 10) * 300.0f};
        Kind kind = Drawing{drawings[(i * 7) % drawings.size()]};
        if (i % 5 == 4) kind = Drawing{marks[(i / 5) % marks.size()]};
        if (i % 5 == 2) {
            const bool pen = (i / 5) % 2 == 0;
            kind = Text{words[(i / 5) % std::size(words)], pen ? 40.0f : 56.0f,
                        pen ? handwriting_font : "Clean"};
        }
        Element element = new_element(project, std::move(kind), pos);
        element.reveal = static_cast<Reveal>(i % EnumNames<Reveal>::names.size());
        if (i == paragraph_item) {
            element.kind = Text{paragraph, 30.0f, handwriting_font};
            element.reveal = Reveal::Draw;
        }
        if (i == cascade_item) element.reveal = Reveal::Cascade;
        if (i == picture_item || (i % 5 == 3 && i % 3 == 1)) {
            element.kind = Image{"bench-picture.png", 640.0f, 480.0f};
            element.reveal = Reveal::Draw;
        }
        if (i == vector_item) element.kind = Vector{"bench-art.svg", 400.0f, 400.0f, 0.0f, 0.0f};
        if (i == card_item) {
            element.kind = Web{Card{.template_key = "stat",
                                    .fields = {{"value", "87%"}, {"label", "of light"}},
                                    .animate = false,
                                    .font = {}},
                               900.0f, 400.0f, 0.0f, 0.0f};
            element.reveal = Reveal::Fade;
        }
        element.emphasis = static_cast<Emphasis>(i % EnumNames<Emphasis>::names.size());
        if (i % 3 == 0) {
            element.exit = static_cast<Exit>(1 + (i / 3) % (EnumNames<Exit>::names.size() - 1));
        }
        element.move_secs = 0.2f + 0.05f * static_cast<float>(i % 4);
        element.rotation = static_cast<float>(i % 3) * 8.0f - 8.0f;
        element.scale = 0.8f + 0.1f * static_cast<float>(i % 5);
        project.elements.push_back(std::move(element));
    }
    return project;
}

// Every item at the moment `seconds` of the board `state`, in drawing order; the item the pen
// draws holds the hand. A frame of its own for the fonts, as the export's.
gfx::Painter paint_moment(const Project& project, const BoardState& state, float seconds,
                          FontContext& fonts, TextureSource& textures) {
    fonts.fonts.begin_frame();
    gfx::Painter painter(screen, 1.0f);
    const PaintContext context{.boil_frame = boil_frame(seconds),
                               .fonts = fonts,
                               .left_handed = project.left_handed,
                               .motion = project.motion,
                               .find_drawing = library_drawing,
                               .textures = &textures,
                               .vector_engine_loaded = [] { return true; }};
    // A Wide project: the viewport's board width is the Wide frame's.
    const BoardViewport view{.rect = screen, .centre = state.view.center, .zoom = state.view.zoom};
    for (std::size_t i = 0; i < project.elements.size(); ++i) {
        const ItemState& item = state.items[i];
        const bool hand = project.hand != Pen::None && state.pen_item == i;
        paint_element(painter, context, view, project.elements[i], item.progress,
                      item.exit_progress, item.since_drawn, hand);
    }
    return painter;
}

}  // namespace

int main() {
    const Project project = board_project();
    card_ready(project.elements[card_item]);
    BenchTextures textures;
    FontContext fonts = build_font_context(text_font_families(project.elements));
    const CameraPlan plan = plan_camera(project, item_measure(fonts));

    struct Moment {
        float seconds;
        BoardState state;
    };
    // Moment m falls in the reveal of item 3m + 1, which follows a leaving item: early in the
    // reveal (the exit still running) at even moments, past its middle at odd ones.
    std::vector<Moment> moments(moment_count);
    std::size_t entering = 0;
    std::size_t leaving = 0;
    std::size_t shown = 0;
    for (std::size_t m = 0; m < moment_count; ++m) {
        const StepTimes& step = plan.steps[3 * m + 1];
        moments[m].seconds =
            m % 2 == 0 ? step.draw_start + 0.2f : std::lerp(step.draw_start, step.draw_end, 0.6f);
        camera_at(project, plan, moments[m].seconds, moments[m].state);
        for (const ItemState& item : moments[m].state.items) {
            shown += item.progress > 0.0f && item.exit_progress < 1.0f;
            entering += item.progress > 0.0f && item.progress < 1.0f;
            leaving += item.exit_progress > 0.0f && item.exit_progress < 1.0f;
        }
    }

    TextureStore store;
    apply_texture_changes(BenchTextures::upload(), store, [&fonts] { return fonts.fonts.atlas(); });
    std::vector<uint8_t> frame(std::size_t{width} * height * 4, 255);
    // One moment after another, as the export paints its frames: the parts' times of the
    // fastest of several sweeps over all moments.
    double paint_ms = 1e30;
    double tessellate_ms = 1e30;
    double raster_ms = 1e30;
    std::size_t shapes = 0;
    std::size_t vertices = 0;
    // Kept from moment to moment, as the export keeps its meshes from frame to frame.
    std::vector<gfx::ClippedPrimitive> primitives;
    for (int sweep = 0; sweep < sweeps; ++sweep) {
        double paint = 0.0;
        double tessellate = 0.0;
        double raster = 0.0;
        shapes = 0;
        vertices = 0;
        for (const Moment& moment : moments) {
            auto start = Clock::now();
            const gfx::Painter painter =
                paint_moment(project, moment.state, moment.seconds, fonts, textures);
            paint += ms_since(start);

            start = Clock::now();
            const gfx::CoverageImage& atlas = fonts.fonts.atlas();
            gfx::tessellate_into(primitives, painter.shapes(), 1.0f, atlas.width, atlas.height);
            tessellate += ms_since(start);

            apply_texture_changes(fonts.fonts.take_atlas_delta(), store,
                                  [&fonts] { return fonts.fonts.atlas(); });
            start = Clock::now();
            rasterise_in_bands(primitives, store, frame, width, height);
            raster += ms_since(start);

            shapes += painter.shapes().size();
            for (const gfx::ClippedPrimitive& primitive : primitives) {
                if (const auto* mesh = std::get_if<gfx::Mesh>(&primitive.primitive))
                    vertices += mesh->vertices.size();
            }
        }
        paint_ms = std::min(paint_ms, paint);
        tessellate_ms = std::min(tessellate_ms, tessellate);
        raster_ms = std::min(raster_ms, raster);
    }
    fmt::print(
        "{} items at {} moments: {} items shown ({} entering, {} leaving), {} shapes, "
        "{} vertices\n",
        project.elements.size(), moment_count, shown, entering, leaving, shapes, vertices);
    const uint32_t threads = plan_bands(height, std::thread::hardware_concurrency()).threads;
    const double per = 1.0 / moment_count;
    fmt::print(
        "per moment: painting {:.3f} ms, tessellating {:.3f} ms (one thread); "
        "rasterising {:.3f} ms on {} threads\n",
        paint_ms * per, tessellate_ms * per, raster_ms * per, threads);
    fmt::print("board_frame: {:.3f} (goal: at most 0.5)\n", (paint_ms + tessellate_ms) / raster_ms);
}
