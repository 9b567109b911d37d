#pragma once

#include <initializer_list>
#include <string_view>

#include <imgui.h>

#include "app/gui_ctx.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "model/project.h"

namespace tav {

// A row's label in a label column of the Content section: the row's widgets follow on the same
// line, `column` points in (further when the label is wider). `hover` shows over the label.
inline constexpr float content_label_column = 62.0f;
void row_label(std::string_view label, float column, std::string_view hover = {});

// The label column in which each of `labels` fits before its row's widgets, at least
// content_label_column, at the current font.
float label_column(std::initializer_list<std::string_view> labels);

// The rows every item has in the Content section: Ink (with Fill for drawings), Size, Position,
// Rotation and its three turn buttons, and Anchor with its picker and drag values.
void common_rows(Element& element, GuiCtx& ctx);

// The anchor picker, a 54-point square at the cursor: a click sets `anchor` to the named point
// nearest to it. True when it changed `anchor`.
bool anchor_picker(Vec2& anchor);

// Paints the picker in `square` (points): the inset box, the nine dots (the one equal to `anchor`
// large and orange) and, for an anchor off the nine, an orange dot of radius 5 at the anchor
// clamped to the box.
void paint_anchor_picker(gfx::Painter& painter, const gfx::Rect& square, Vec2 anchor);

}  // namespace tav
