#pragma once

// What paint_hand works with in a test: a board's textures, a GUI context over a texture store of
// its own, a data folder in a temporary folder, and a new project (look Asset, marker, blue
// shirt, shadow on).
#include <filesystem>
#include <optional>
#include <string>

#include "board/board_textures.h"
#include "board/gui_context.h"
#include "board/paint_hand.h"
#include "gfx/painter.h"
#include "model/project.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/render/contact_sheet.h"

namespace tav::test {

class HandWorld {
  public:
    // `engine`: the library the engine slot is pointed at, or null for none.
    explicit HandWorld(const char* engine)
        : chosen_engine("BRENSO_THORVG",
                        engine ? std::optional<std::string>(engine) : std::nullopt) {}

    // A painter that only records, at `ppp` pixels per point.
    static gfx::Painter recorder(float ppp = 1.0f) {
        return gfx::Painter({{0, 0}, {4000, 4000}}, ppp);
    }

    void paint(gfx::Painter& painter, Vec2 tip, float size, float t) {
        paint_hand(board, gui, painter, project, tip, size, t);
    }

    std::filesystem::path hands_folder() const { return root.path() / "Tavrolin" / "hands"; }

    TempDir root;
    ScopedEnv data_home{"XDG_DATA_HOME", root.path().string()};
    ScopedEnv chosen_engine;
    gfx::Textures textures;
    GuiContext gui{sheet_fonts(), textures, {}};
    BoardTextures board;
    Project project = new_project();
};

}  // namespace tav::test
