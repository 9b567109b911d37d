// The bookkeeping of the editor's idle frame against the board view drawn alone. The 300-item grid
// project of editor_frame, with its 60 text items spread over 12 families (the three built-in ones
// and nine of Debian's font files copied under family names into the data folder's fonts folder)
// and 10 of its drawings replaced by cards of four kinds, still and animated, whose renders are
// ready in the card frame cache with their frames on disk. The project is saved in a temporary
// folder and opened from there, autosave live and nothing unsaved, no jobs running. In a real
// window, 20 frames settle (fonts registered, textures and card frames loaded; the cards' facts
// already match their renders), then idle frames, one after another with no input, are timed for
// at least 4 s and 300 frames: the bookkeeping is `update` with no panels drawn (fonts, textures
// check, card frames, the drains, the file check, the autosave check, the commit comparison, the
// title), and in a second window the board panel alone as editor_frame draws it. Both windows
// show the board, drawn after the bookkeeping untimed, so both bodies run at an editor frame's
// pace, with what the frame before left in the caches. The bookkeeping's time is its body's,
// around the call; the board's is editor_frame's board-only frame: the window runner's frame
// interval (ImGui's new frame through the drawing and the swap), its panel's body also shown. The
// frames run on the window's input clock, so the file check comes at its own rate (once per
// 0.8 s); the frames that ran it are also shown apart. The last line is the bookkeeping's median
// over the board-only frame's. Before that, a line gives the project's save through
// the atomic write (temporary file, fsync, rename) against a plain write of the same bytes. Without
// a display it runs itself again under Xvfb (tools/with-display).
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "app/editor_app.h"
#include "app/update.h"
#include "gfx/png.h"
#include "model/data_folder.h"
#include "model/project_file.h"
#include "panels/window_runner.h"
#include "platform/atomic_file.h"
#include "platform/file_stamp.h"
#include "render/card_frames.h"
#include "render/card_key.h"

#include "bench_run.h"
#include "best_time.h"
#include "editor_bench.h"

namespace editor_steps_bench {
namespace {

namespace fs = std::filesystem;
using namespace tav;
using namespace tav::bench;

constexpr int settle_frames = 20;
// Timed frames: at least this many, over at least this much input time, so that the file check
// comes several times.
constexpr std::size_t least_frames = 300;
constexpr double least_secs = 4.0;

struct FontFile {
    const char* family;
    const char* file;
};

// Families with a file of their own in the fonts folder, registered from it.
constexpr FontFile font_files[] = {
    {"Inter Bold", "/usr/share/fonts/opentype/inter/Inter-Bold.otf"},
    {"Inter Italic", "/usr/share/fonts/opentype/inter/Inter-Italic.otf"},
    {"Hack Bold", "/usr/share/fonts/truetype/hack/Hack-Bold.ttf"},
    {"Hack Italic", "/usr/share/fonts/truetype/hack/Hack-Italic.ttf"},
    {"Symbola", "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"},
    {"STIX General", "/usr/share/fonts/opentype/stix/STIXGeneral-Regular.otf"},
    {"STIX Italic", "/usr/share/fonts/opentype/stix/STIXGeneral-Italic.otf"},
    {"Comic Neue", "/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf"},
    {"Comic Neue Bold", "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"},
};

// Copies the font files into the data folder's fonts folder; false, with the reason on standard
// error, when one can't be.
bool copy_font_files() {
    const fs::path folder = data_dir() / "fonts";
    std::error_code error;
    fs::create_directories(folder, error);
    for (const FontFile& font : font_files) {
        const fs::path target =
            folder / (std::string(font.family) + fs::path(font.file).extension().string());
        if (!fs::copy_file(font.file, target, fs::copy_options::overwrite_existing, error)) {
            fmt::print(stderr, "Couldn't copy {}: {}\n", font.file, error.message());
            return false;
        }
    }
    return true;
}

std::vector<std::string> text_families() {
    std::vector<std::string> families{handwriting_font, "Clean", "Typewriter"};
    for (const FontFile& font : font_files)
        families.emplace_back(font.family);
    return families;
}

constexpr std::size_t card_count = 10;
constexpr float card_width = 320;
constexpr float card_height = 200;
constexpr uint32_t animated_frames = 48;

Card bench_card(std::size_t n) {
    const std::string number = std::to_string(n);
    switch (n % 4) {
        case 0:
            return Card{.template_key = "stat", .fields = {{"value", number + "%"}}};
        case 1:
            return Card{.template_key = "title", .fields = {{"title", "Part " + number}}};
        case 2:
            return Card{.template_key = "quote", .fields = {{"quote", "Step " + number}}};
        default:
            return Card{.template_key = "steps", .fields = {{"steps", "Plan\nDraw\nTell"}}};
    }
}

// The grid project with its text items over the families in turn and every 30th item from the
// second on a card, ready in the frame cache; none when a card's frames can't be written.
std::optional<Project> steps_project() {
    Project project = grid_project();
    const std::vector<std::string> families = text_families();
    std::size_t texts = 0;
    for (Element& item : project.elements) {
        if (auto* text = std::get_if<Text>(&item.kind)) {
            text->font = families[texts++ % families.size()];
            if (text->font != handwriting_font) text->size = 20.0f;
        }
    }
    for (std::size_t n = 0; n < card_count; ++n) {
        Element& item = project.elements[n * (project.elements.size() / card_count) + 1];
        const bool animated = n % 2 == 0;
        Web web{.card = bench_card(n),
                .w = card_width,
                .h = card_height,
                .frames = animated ? static_cast<float>(animated_frames) : 0.0f,
                .fps = animated ? bench_card_fps : 0.0f};
        web.card.animate = animated;
        item.kind = web;
        item.reveal = Reveal::Instant;
        item.draw_secs = animated ? static_cast<float>(animated_frames) / bench_card_fps : 1.0f;
        if (!make_card_ready(item, web)) return std::nullopt;
    }
    return project;
}

enum class Body { bookkeeping, board_alone };

// The timed frames in milliseconds: their bodies, which of them ran the file check, and the
// window runner's frame intervals (a frame's own work from ImGui's new frame through the drawing
// and the swap, waits excluded), as editor_frame times the board-only frame.
struct IdleFrames {
    std::vector<double> body;
    std::vector<bool> file_check;
    std::vector<double> frame;
};

// The editor with the saved project open, as after opening it: nothing unsaved, autosave live.
void open_saved(EditorApp& app, const Project& project, const fs::path& file) {
    app.fonts = create_font_manager([] {});
    app.project = project;
    app.committed = project;
    app.path = file;
    app.file_stamp = read_file_stamp(file);
    app.unsaved = false;
    app.autosave_live = true;
}

// None, with the reason on standard error, when the frames could not be timed.
std::optional<IdleFrames> time_idle(const Project& project, const fs::path& file, Body body) {
    EditorApp app;
    open_saved(app, project, file);
    BoardGesture gesture;
    IdleFrames timed;
    int frames = 0;
    double started_at = 0;
    WindowHooks hooks;
    hooks.frame = [&](GuiCtx& ctx) {
        const int number = frames++;
        if (number < settle_frames) {
            update(app, ctx, FrameDrawing{});
            board_alone(app, ctx, gesture);
            started_at = ctx.input_time;
            return;
        }
        // The interval of the frame before, the first timed one's included.
        if (number > settle_frames) timed.frame.push_back(ctx.frame_interval * 1000.0);
        const double checked = app.last_file_check;
        const auto started = std::chrono::steady_clock::now();
        if (body == Body::bookkeeping) {
            update(app, ctx, FrameDrawing{});
        } else {
            board_alone(app, ctx, gesture);
        }
        timed.body.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count());
        if (body == Body::bookkeeping) board_alone(app, ctx, gesture);
        timed.file_check.push_back(app.last_file_check != checked);
        if (timed.body.size() >= least_frames && ctx.input_time - started_at >= least_secs)
            ctx.close = true;
    };
    // A script, even an empty one, keeps the runner from waiting for input between frames.
    hooks.script = [](int, WindowEvents&) {};
    hooks.exit = [&app] { app.textures = {}; };
    if (run_window({}, hooks) != 0) return std::nullopt;
    if (timed.body.size() < least_frames) {
        fmt::print(stderr, "The window closed after {} timed frames.\n", timed.body.size());
        return std::nullopt;
    }
    if (!app.fonts.failed.empty()) {
        fmt::print(stderr, "The family {} failed: {}\n", app.fonts.failed.begin()->first,
                   app.fonts.failed.begin()->second);
        return std::nullopt;
    }
    if (app.unsaved) {
        fmt::print(stderr, "The idle frames changed the project.\n");
        return std::nullopt;
    }
    return timed;
}

// The atomic save of the project's text against a plain write of the same bytes, one line.
bool print_save_times(const std::string& text, const fs::path& folder) {
    const fs::path atomic = folder / "atomic.tavrodoc";
    const fs::path plain = folder / "plain.tavrodoc";
    bool failed = false;
    const double atomic_ms = best_ms([&] { failed |= !write_file_atomic(atomic, text); });
    const double plain_ms = best_ms([&] {
        std::ofstream out(plain, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        failed |= !out;
    });
    if (failed) {
        fmt::print(stderr, "A save of the project failed.\n");
        return false;
    }
    fmt::print("save ({} KiB): atomic {:.3f} ms, plain write {:.3f} ms ({:.1f}x)\n",
               text.size() / 1024, atomic_ms, plain_ms, atomic_ms / plain_ms);
    return true;
}

}  // namespace

int main(int, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) return run_with_display(argv);
    const std::optional<fs::path> folder = make_bench_folder();
    if (!folder) return 1;
    setenv("XDG_DATA_HOME", (*folder / "data").c_str(), 1);
    if (!copy_font_files()) return 1;
    const std::optional<Project> project = steps_project();
    if (!project) return 1;
    const std::expected<std::string, std::string> text = project_to_json_pretty(*project);
    const fs::path file = *folder / "steps.tavrodoc";
    if (!text || !write_file_atomic(file, *text)) {
        fmt::print(stderr, "Couldn't save the project.\n");
        return 1;
    }

    const auto bookkeeping = time_idle(*project, file, Body::bookkeeping);
    if (!bookkeeping) return 1;
    const auto board = time_idle(*project, file, Body::board_alone);
    if (!board) return 1;
    if (!print_save_times(*text, *folder)) return 1;
    std::error_code error;
    fs::remove_all(*folder, error);

    std::vector<double> checking;
    for (std::size_t n = 0; n < bookkeeping->body.size(); ++n)
        if (bookkeeping->file_check[n]) checking.push_back(bookkeeping->body[n]);
    const double bookkeeping_ms = median(bookkeeping->body);
    const double board_ms = median(board->body);
    const double board_frame_ms = median(board->frame);
    fmt::print(
        "{} items (60 texts in 12 families, {} ready cards), idle frames over {} s: medians "
        "of {} and {} frames\n",
        project->elements.size(), card_count, least_secs, bookkeeping->body.size(),
        board->body.size());
    fmt::print(
        "bookkeeping {:.4f} ms ({} frames with the file check: {}); board-only frame {:.3f} ms, "
        "of it the board panel's body {:.3f} ms (bookkeeping over that body: {:.3f})\n",
        bookkeeping_ms, checking.size(),
        checking.empty() ? std::string("none") : fmt::format("median {:.4f} ms", median(checking)),
        board_frame_ms, board_ms, bookkeeping_ms / board_ms);
    fmt::print("editor_steps: {:.4f} (goal: at most 0.05)\n", bookkeeping_ms / board_frame_ms);
    return 0;
}

}  // namespace editor_steps_bench
