/*
 * Picks the widgets for one item by the kind its variant holds, then adds the rows shared by every
 * kind. Edits go straight into the project's element, while clicks that need more than a value
 * change are passed out through `action`, which stays as it was when nothing is clicked.
 */
#include "panels/content_section.h"

#include <variant>

#include <imgui.h>

#include "app/inspector_actions.h"
#include "panels/card_rows.h"
#include "panels/font_button.h"
#include "panels/item_rows.h"
#include "panels/panel_lines.h"
#include "panels/ui_fonts.h"
#include "panels/ui_text.h"
#include "render/fonts/builtin_fonts.h"

namespace tav {
namespace {

constexpr int text_box_rows = 3;
const ImVec2 text_font_button_least{150.0f, 26.0f};

void kind_note(std::string_view text) {
    wrapped_note(text, TextStyle::body, text_colour(TextTone::weak));
}

// The keyboard focus goes to the next widget submitted, so the request has to stay directly before
// the text box.
void text_rows(GuiCtx& ctx, Text& text, bool focus, std::string_view& action) {
    if (focus) ImGui::SetKeyboardFocusHere();
    ui_input_multiline("##text", text.text, text_box_size(text_box_rows));

    // Both labels are measured together and the one column is used for both rows, so their widgets
    // line up.
    const float column = label_column({"Letter size", "Font"});
    row_label("Letter size", column);
    ImGui::SetNextItemWidth(-FLT_MIN);
    range_slider("##letter_size", text.size, text_size_range, "%.0f");

    row_label("Font", column);
    // A text without a family paints in the proportional one.
    const std::string_view family = text.font.empty() ? clean_family : text.font;
    if (font_button(ctx, "##text_font", family, text_font_button_least))
        action = inspector_action::fonts;
    hover_text("Choose from Google Fonts and the fonts on this computer");
}

}  // namespace

void content_section(EditorApp& app, GuiCtx& ctx, std::size_t index, bool focus,
                     std::string_view& action) {
    // `index` isn't checked here: the caller must pass that of an existing element.
    Element& element = app.project.elements[index];
    // Each item's widgets have IDs of their own, so a text box that is being edited while the
    // selection moves never carries its text into the next item.
    ImGui::PushID(static_cast<int>(element.id));
    if (std::holds_alternative<Drawing>(element.kind)) {
        kind_note("Drawn line by line, then coloured in.");
    } else if (auto* text = std::get_if<Text>(&element.kind)) {
        text_rows(ctx, *text, focus, action);
    } else if (std::holds_alternative<Image>(element.kind)) {
        kind_note(
            "Tip: \"Paint in stages\" brings it in as one colour, then a sketch, then grey, then "
            "full colour.");
    } else if (const auto* vector = std::get_if<Vector>(&element.kind)) {
        kind_note(vector->frames > 0.0f ? "Lottie animation, played by ThorVG"
                                        : "SVG picture, drawn sharp at any zoom by ThorVG");
    } else {
        // What is left is taken to be a card; card_rows draws nothing for an element that isn't a
        // Web.
        card_rows(app, ctx, element, focus, action);
    }
    // Still inside the item's ID scope, so these widgets are kept apart between items too.
    common_rows(element, ctx);
    ImGui::PopID();
}

}  // namespace tav
