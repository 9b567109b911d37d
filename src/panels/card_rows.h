#pragma once

#include <string_view>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "cards/card_kinds.h"
#include "model/project.h"

namespace tav {

// A card's rows in the Content section: its kind's about text, an editor per field (a template
// naming no kind is edited as html), Animate, Font, Layout width, "Edit as HTML" (not for html
// cards) and the render state line. With `focus` the first field's editor takes the keyboard
// focus.
void card_rows(EditorApp& app, GuiCtx& ctx, Element& element, bool focus, std::string_view& action);

// One field's label and editor by its input kind; a missing key reads empty, and the key is
// written only when the value changed.
void card_field_editor(const CardField& field, Card& card, bool focus);

// The render state line of a card item: a spinner and "Drawing the card…" while it is not ready,
// the failure in red, "Ready · animates for {:.1} s" or "Ready · still card" in green.
void card_render_state(EditorApp& app, GuiCtx& ctx, const Element& element);

}  // namespace tav
