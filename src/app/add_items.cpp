#include "app/add_items.h"

namespace tav {

Vec2 spread_point(Vec2 view_centre, std::size_t) {
    return view_centre;
}

void add_element(EditorApp&, Kind, std::optional<Vec2>) {}

void import_picture(EditorApp&, GuiCtx&, const std::filesystem::path&, std::optional<Vec2>) {}

void import_vector_picture(EditorApp&, GuiCtx&, const std::filesystem::path&, std::optional<Vec2>) {
}

void finish_inserted_items(EditorApp&, GuiCtx&, std::size_t) {}

}  // namespace tav
