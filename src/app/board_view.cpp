/*
 * Runs one frame of the board on a local viewport built from the editor's stored centre and zoom.
 * Input is handled before painting, so its effects show in the same frame.
 */
#include "app/board_view.h"

#include "app/board_geometry.h"
#include "app/board_paint.h"
#include "app/board_zoom.h"
#include "render/element_size.h"

namespace tav {

BoardViewFrame board_view(const BoardEdit& edit, const BoardInput& input,
                          const BoardTextures& textures, GuiContext& gui, gfx::Painter& painter) {
    if (!edit.view_fitted) {
        fit_board_view(edit.project, item_measure(gui.fonts), input.rect, edit.view_centre,
                       edit.view_zoom, edit.view_fitted);
    }
    BoardViewport view =
        make_board_viewport(input.rect, edit.view_centre, edit.view_zoom, edit.project.shape);
    if (input.hovered && input.pointer) {
        wheel_zoom(input.rect, view.board_width, input.zoom_factor, input.scroll_y, *input.pointer,
                   edit.view_centre, edit.view_zoom);
        // wheel_zoom writes only the editor's fields. Without these copies, picking and painting
        // would still use the old view, and the point under the pointer would be wrong.
        view.centre = edit.view_centre;
        view.zoom = edit.view_zoom;
    }
    const BoardCursor cursor = run_board_pointer(edit, view, input, gui.fonts);
    paint_board_view(edit.project, edit.selection, edit.board_drag, view, textures, gui,
                     edit.kept_items, painter);
    return {.viewport = view, .cursor = cursor};
}

}  // namespace tav
