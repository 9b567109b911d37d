#pragma once

namespace tav {

struct EditorApp;

// Keeps every card item in step with its finished render in the card frame cache: when the
// render's height differs by more than card_height_tolerance, or its frame count or rate at all,
// the item takes them with the entrance and drawing time that suit it (fit_card_to_render).
// Renders not ready yet change nothing. A fit is measured, not edited: the same cards in
// `committed` and in the undo and redo steps take it too, so it records no step and leaves
// `unsaved` alone. Runs every frame; an unchanged card costs a comparison and a look-up, no
// allocation.
void card_frames_step(EditorApp& app);

}  // namespace tav
