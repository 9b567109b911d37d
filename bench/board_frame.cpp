// Paints whole scenes of a 60-item board (catalogue drawings, marks, handwritten and typeset text,
// pictures, vector art and cards, every entrance, emphasis and exit; among the items the moments
// find entering, a paragraph the pen writes, a typeset text cascading in, a picture drawn in
// bands, a vector picture and a card; narration with captions) at 20 moments of its timeline
// through paint_scene, on a camera plan made once as the export's and the player's is, into
// 1920x1080 painters, background included and textures prepared, and tessellates them on one
// thread, then rasterises the same meshes on all band threads, as the export does. The last line
// is painting plus tessellating divided by rasterising: the painter must never be what the export
// waits on. It also prints the camera plan's cost and the first frame's, when every picture is
// decoded and given its stage images (three of them 2048 pixels wide).
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include <fmt/core.h>

#include "board/board_textures.h"
#include "board/gui_context.h"
#include "board/paint_scene.h"
#include "board/prepare_textures.h"
#include "gfx/painter.h"
#include "gfx/png.h"
#include "gfx/tessellator.h"
#include "library/drawing_library.h"
#include "model/camera_path.h"
#include "model/enums.h"
#include "model/project.h"
#include "model/timing.h"
#include "platform/processors.h"
#include "raster/rasterise.h"
#include "raster/texture_store.h"
#include "render/baked_record.h"
#include "render/card_frames.h"
#include "render/card_key.h"
#include "render/element_size.h"
#include "render/fonts/font_context.h"
#include "render/thorvg/vector_check.h"

namespace board_frame_bench {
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

// A picture file of `width` × `height` with smooth colour bands, so decoding and stage images do
// real work.
std::string write_picture(const std::filesystem::path& folder, const std::string& name,
                          uint32_t width, uint32_t height) {
    std::vector<uint8_t> rgba(std::size_t{width} * height * 4);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(std::size_t{y} * width + x) * 4];
            p[0] = uint8_t(x * 7 / 8 + y / 4);
            p[1] = uint8_t((x ^ y) / 2);
            p[2] = uint8_t(160 + (y % 96));
            p[3] = 255;
        }
    }
    const std::filesystem::path path = folder / name;
    if (!gfx::write_png(path, width, height, rgba)) std::abort();
    return path.string();
}

// Marks the card of `element` rendered: its record in the frame cache and its frame 0 on disk.
void card_ready(const Element& element, const std::filesystem::path& pictures) {
    const std::optional<CardJob> job = card_key(element.id, element.kind, element.color);
    const std::filesystem::path frame = card_frame_path(job->key, 0);
    std::filesystem::create_directories(frame.parent_path());
    std::filesystem::copy_file(write_picture(pictures, "card.png", 900, 400), frame,
                               std::filesystem::copy_options::overwrite_existing);
    set_card_render(
        job->key,
        CardReady{Baked{.w = 900, .h = 400, .px = {900, 400}, .frames = 0, .fps = 25, .secs = 0}});
}

// The drawings of the Marks category, and every other drawing of the catalogue.
std::array<std::vector<std::string>, 2> catalogue_names() {
    std::array<std::vector<std::string>, 2> names;
    for (const LibraryItem& item : drawing_library())
        names[item.category == "Marks" ? 0 : 1].emplace_back(item.name);
    return names;
}

// The files the board's pictures come from.
struct BenchFiles {
    std::string picture;               // 640 × 480
    std::array<std::string, 3> large;  // 2048 × 1536 each
    std::string vector;
};

// Sixty items on a 10 x 6 grid: of every five, three catalogue drawings, one Marks drawing and
// one text (handwritten and typeset in turn). Entrances, emphases and exits cycle through their
// values, but for a handwritten paragraph written by the pen and a typeset text cascading in; every
// third item leaves; camera moves shorter than an exit let it run into the next item's reveal.
// Every fourth item is narrated, with captions on.
Project board_project(const BenchFiles& files) {
    const auto [marks, drawings] = catalogue_names();
    Project project = new_project();
    project.captions = true;
    std::size_t large_pictures = 0;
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
            const std::string& path = i != picture_item && large_pictures < files.large.size()
                                          ? files.large[large_pictures++]
                                          : files.picture;
            element.kind = Image{path, 640.0f, 480.0f};
            element.reveal = Reveal::Draw;
        }
        if (i == vector_item) element.kind = Vector{files.vector, 400.0f, 400.0f, 0.0f, 0.0f};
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
        if (i % 4 == 1) {
            element.narration = Narration{.text = paragraph,
                                          .model = {},
                                          .voice = {},
                                          .audio = "clip.wav",
                                          .secs = 2.5f,
                                          .offset = 0};
        }
        project.elements.push_back(std::move(element));
    }
    return project;
}

// The whole scene at `seconds`, as a frame renderer paints it: the textures' per-frame check,
// a frame of its own for the fonts, then paint_scene with background, boiling lines and captions,
// on the camera plan made once for all frames, as the export and the player make it.
gfx::Painter paint_moment(const Project& project, const CameraPlan& plan, float seconds,
                          BoardTextures& board, GuiContext& gui) {
    prepare_item_textures(board, gui, project);
    gui.fonts.fonts.begin_frame();
    gfx::Painter painter(screen, 1.0f);
    paint_scene(board, gui, painter, project, plan, screen, seconds, true, false);
    return painter;
}

// The texture changes since the last frame (the board's and the font atlas's) reach the store.
void upload(GuiContext& gui, TextureStore& store) {
    gfx::TexturesDelta delta = gui.fonts.fonts.take_atlas_delta();
    gfx::TexturesDelta painted = gui.textures.take_delta();
    for (auto& entry : painted.set)
        delta.set.push_back(std::move(entry));
    delta.free = std::move(painted.free);
    apply_texture_changes(delta, store, [&gui] { return gui.fonts.fonts.atlas(); });
    remove_freed_textures(delta, store);
}

}  // namespace

int main(int, char**) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "tav-bench-data";
    const std::filesystem::path pictures = data / "pictures";
    std::filesystem::create_directories(pictures);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("BRENSO_THORVG", TAV_REAL_THORVG, 1);
    set_vector_check_limits({.program = TAV_VECTOR_CHECK});
    BenchFiles files{.picture = write_picture(pictures, "picture.png", 640, 480),
                     .large = {},
                     .vector = TAV_ENGINE_FIXTURES "/wide.svg"};
    for (std::size_t i = 0; i < files.large.size(); ++i)
        files.large[i] = write_picture(pictures, fmt::format("large-{}.png", i), 2048, 1536);
    const Project project = board_project(files);
    card_ready(project.elements[card_item], pictures);
    FontContext fonts = build_font_context(text_font_families(project.elements));
    gfx::Textures textures;
    GuiContext gui{.fonts = fonts, .textures = textures, .repaint = {}};
    BoardTextures board;
    board.missing_cards = MissingCards::render;
    Clock::time_point start = Clock::now();
    const CameraPlan plan = plan_camera(project, item_measure(fonts));
    const double plan_ms = ms_since(start);

    // Moment m falls in the reveal of item 3m + 1, which follows a leaving item: early in the
    // reveal (the exit still running) at even moments, past its middle at odd ones.
    std::vector<float> moments(moment_count);
    std::size_t entering = 0;
    std::size_t leaving = 0;
    std::size_t shown = 0;
    BoardState state;
    for (std::size_t m = 0; m < moment_count; ++m) {
        const StepTimes& step = plan.steps[3 * m + 1];
        moments[m] =
            m % 2 == 0 ? step.draw_start + 0.2f : std::lerp(step.draw_start, step.draw_end, 0.6f);
        camera_at(project, plan, moments[m], state);
        for (const ItemState& item : state.items) {
            shown += item.progress > 0.0f && item.exit_progress < 1.0f;
            entering += item.progress > 0.0f && item.progress < 1.0f;
            leaving += item.exit_progress > 0.0f && item.exit_progress < 1.0f;
        }
    }

    // The first frame: every picture decoded, the stage images of all of them (three 2048-pixel
    // ones among them), the vector's first frame and the card's picture, then the painting.
    start = Clock::now();
    prepare_item_textures(board, gui, project);
    const double prepare_ms = ms_since(start);
    start = Clock::now();
    paint_moment(project, plan, moments[0], board, gui);
    const double first_paint_ms = ms_since(start);

    TextureStore store;
    upload(gui, store);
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
        for (const float seconds : moments) {
            start = Clock::now();
            const gfx::Painter painter = paint_moment(project, plan, seconds, board, gui);
            paint += ms_since(start);

            start = Clock::now();
            const gfx::CoverageImage& atlas = fonts.fonts.atlas();
            gfx::tessellate_into(primitives, painter.shapes(), 1.0f, atlas.width, atlas.height);
            tessellate += ms_since(start);

            upload(gui, store);
            start = Clock::now();
            rasterise_in_bands(primitives, store, frame, width, height);
            raster += ms_since(start);

            shapes += painter.shapes().size();
            for (const gfx::ClippedPrimitive& primitive : primitives) {
                if (const gfx::Mesh* mesh = gfx::mesh_of(primitive))
                    vertices += mesh->vertices.size();
            }
        }
        paint_ms = std::min(paint_ms, paint);
        tessellate_ms = std::min(tessellate_ms, tessellate);
        raster_ms = std::min(raster_ms, raster);
    }
    if (const char* out = std::getenv("TAV_BENCH_FRAME")) {
        if (!gfx::write_png(out, width, height, frame)) return 1;
    }
    fmt::print(
        "{} items at {} moments: {} items shown ({} entering, {} leaving), {} shapes, "
        "{} vertices\n",
        project.elements.size(), moment_count, shown, entering, leaving, shapes, vertices);
    fmt::print("camera plan, made once for all frames: {:.1f} ms\n", plan_ms);
    fmt::print("first frame: preparing textures {:.1f} ms, painting {:.1f} ms\n", prepare_ms,
               first_paint_ms);
    const uint32_t threads = plan_bands(height, usable_processors()).threads;
    const double per = 1.0 / moment_count;
    fmt::print(
        "per moment: painting {:.3f} ms, tessellating {:.3f} ms (one thread); "
        "rasterising {:.3f} ms on {} threads\n",
        paint_ms * per, tessellate_ms * per, raster_ms * per, threads);
    fmt::print("board_frame: {:.3f} (goal: at most 0.5)\n", (paint_ms + tessellate_ms) / raster_ms);
    return 0;
}

}  // namespace board_frame_bench
