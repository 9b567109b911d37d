#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/templates_step.h"
#include "direction/template_table.h"
#include "model/enums.h"

namespace tav {

// The "📋 Templates" window's content for this frame: the template list, the form, the shape row
// and "✨ Make my video", filling the window's requests.
void templates_window(EditorApp& app, GuiCtx& ctx);

// The window's body, left to right from the top: the template list, a line, the form.
void template_form_host(EditorApp& app, TemplateRequests& requests);

// One button per template in table order, at least 210 × 26, its title strong and its description
// as hover text; the one of `key` drawn selected. A click asks for its template.
void template_choice_list(std::string_view key, TemplateRequests& requests);

// The form of the template `template_key`: title, description, fields, shape row, note and
// "✨ Make my video". Empty for a key that names no template.
void template_form(EditorApp& app, TemplateRequests& requests);

// A label and a text box per field, bound to the value under the field's key (an empty value is
// added for a missing key): one line, or three for a field of one entry per line, the hint shown
// while the box is empty.
void template_form_fields(const VideoTemplate& video_template,
                          std::map<std::string, std::string>& values);

// "Shape" and the three shapes as selectable labels with their uses as hover texts; `chosen` is
// drawn selected, else the board's shape. A click asks for its shape.
void template_shape_row(std::optional<Shape> chosen, Shape board_shape, TemplateRequests& requests);

}  // namespace tav
