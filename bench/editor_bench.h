#pragma once

// What the editor's window benches share: the 300-item project, the board panel drawn alone, and
// running again under a display.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include <fmt/core.h>

#include "app/board_pointer.h"
#include "app/editing_layout.h"
#include "app/editor_app.h"
#include "bench_run.h"
#include "board/prepare_textures.h"
#include "gfx/png.h"
#include "library/drawing_library.h"
#include "model/board_width.h"
#include "model/project.h"
#include "panels/board_panel.h"
#include "panels/panel_window.h"
#include "render/card_frames.h"
#include "render/card_key.h"

namespace tav::bench {

inline constexpr std::size_t grid_columns = 20;
inline constexpr std::size_t grid_rows = 15;
inline constexpr float grid_drawing_scale = 0.27f;

// The drawings of the Marks category, and every other drawing of the catalogue.
inline std::pair<std::vector<std::string>, std::vector<std::string>> catalogue_names() {
    std::pair<std::vector<std::string>, std::vector<std::string>> names;
    for (const LibraryItem& item : drawing_library())
        (item.category == "Marks" ? names.first : names.second).emplace_back(item.name);
    return names;
}

// 300 items on a 20 × 15 grid over the wide board: of every five items, three catalogue
// drawings, one Marks drawing and one text, handwritten and typeset in turn; drawings about 22
// pixels wide once fitted in the default window.
inline Project grid_project() {
    static const char* const words[] = {"Plan", "Draw", "Tell", "Grow", "Step", "Ask why"};
    const auto [marks, drawings] = catalogue_names();
    Project project = new_project();
    const float cell_w = board_width(project.shape) / grid_columns;
    const float cell_h = board_height(project.shape) / grid_rows;
    for (std::size_t i = 0; i < grid_columns * grid_rows; ++i) {
        const Vec2 pos{(static_cast<float>(i % grid_columns) + 0.5f) * cell_w -
                           board_width(project.shape) / 2.0f,
                       (static_cast<float>(i / grid_columns) + 0.5f) * cell_h -
                           board_height(project.shape) / 2.0f};
        const std::size_t n = i / 5;
        Kind kind = Drawing{drawings[(i * 7) % drawings.size()]};
        if (i % 5 == 3) kind = Drawing{marks[n % marks.size()]};
        if (i % 5 == 4) {
            const bool pen = n % 2 == 0;
            kind = Text{words[n % std::size(words)], pen ? 16.0f : 20.0f,
                        pen ? handwriting_font : "Clean"};
        }
        const bool drawing = std::holds_alternative<Drawing>(kind);
        Element element = new_element(project, std::move(kind), pos);
        if (drawing) element.scale = grid_drawing_scale;
        project.elements.push_back(std::move(element));
    }
    return project;
}

// Cards made ready by make_card_ready: their frames on disk are 160 × 100 at this rate.
inline constexpr float bench_card_fps = 25;
inline constexpr uint32_t bench_card_frame_w = 160;
inline constexpr uint32_t bench_card_frame_h = 100;

// The card's render made ready in the frame cache, with its frames on disk (in the data folder,
// which the bench sets); false, with the reason on standard error, when a frame can't be written.
inline bool make_card_ready(const Element& item, const Web& web) {
    const std::string key = card_key(item.id, item.kind, item.color)->key;
    const auto frames = static_cast<uint32_t>(web.frames);
    const std::vector<uint8_t> pixels(std::size_t{bench_card_frame_w} * bench_card_frame_h * 4,
                                      140);
    for (uint32_t n = 0; n < std::max(frames, 1u); ++n) {
        const std::filesystem::path path = card_frame_path(key, n);
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        if (!gfx::write_png(path, bench_card_frame_w, bench_card_frame_h, pixels)) {
            fmt::print(stderr, "Couldn't write {}\n", path.string());
            return false;
        }
    }
    set_card_render(key, CardReady{Baked{.w = web.w,
                                         .h = web.h,
                                         .px = {bench_card_frame_w, bench_card_frame_h},
                                         .frames = frames,
                                         .fps = web.fps,
                                         .secs = static_cast<float>(frames) / bench_card_fps}});
    return true;
}

// Whether every card item's picture is on the board.
inline bool cards_in(const EditorApp& app) {
    const auto cards = std::ranges::count_if(app.project.elements, [](const Element& element) {
        return std::holds_alternative<Web>(element.kind);
    });
    const auto ready = std::ranges::count_if(app.textures.textures, [](const auto& entry) {
        return entry.first.starts_with("web:") && entry.first.find('#') == std::string::npos &&
               entry.second != nullptr;
    });
    return ready >= cards;
}

inline gfx::Rect board_rect(Vec2 window) {
    return editing_layout(window)[static_cast<std::size_t>(EditingPanel::board)];
}

// The board panel as the editor draws it, and nothing else: the frame's textures, then the
// panel's window with the board view and the zoom bar.
inline void board_alone(EditorApp& app, GuiCtx& ctx, BoardGesture& gesture) {
    prepare_item_textures(app.textures, ctx.gui, app.project);
    const gfx::Rect rect = board_rect(ctx.window_size);
    begin_panel_window(editing_panels[static_cast<std::size_t>(EditingPanel::board)], rect);
    board_panel(app, ctx, rect, gesture);
    end_panel_window();
}

// Runs this program again under tools/with-display; returns only when that fails. It runs again
// through the link it was run by, next to the program, as that link's name picks the bench.
inline int run_with_display(char** argv) {
    const std::string tool = TAV_SOURCE_DIR "/tools/with-display";
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::string self =
        program.empty()
            ? std::string(argv[0])
            : (program.parent_path() / std::filesystem::path(argv[0]).filename()).string();
    std::vector<char*> args{const_cast<char*>(tool.c_str()), const_cast<char*>(self.c_str())};
    for (char** arg = argv + 1; *arg != nullptr; ++arg)
        args.push_back(*arg);
    args.push_back(nullptr);
    execv(tool.c_str(), args.data());
    std::perror("Couldn't run tools/with-display");
    return 1;
}

}  // namespace tav::bench
