#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "base/geometry.h"

namespace tav {

// What some dialog and job results lead to, supplied by the parts of the editor that add items.
// An empty action does nothing.
struct ResultActions {
    // Adds the file as an item, at the board point or the default place.
    std::function<void(EditorApp&, GuiCtx&, const std::filesystem::path&, std::optional<Vec2>)>
        import_picture;
    std::function<void(EditorApp&, GuiCtx&, const std::filesystem::path&, std::optional<Vec2>)>
        import_vector_picture;
};

}  // namespace tav
