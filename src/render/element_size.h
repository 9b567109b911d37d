#pragma once

#include "base/geometry.h"
#include "model/measure.h"
#include "model/project.h"
#include "render/fonts/font_context.h"

namespace tav {

// The unturned board size of an item. A typeset text is laid out unwrapped at 64 points in the
// font of its family, each side at least 10, then scaled by `scale` × `size` / 64; handwritten
// text takes its pen layout, 30 layout units to one `size` unit; other kinds have fixed sizes.
// The context is this thread's own.
Size element_size(FontContext& context, const Element& element);

// The unturned board size of the box about the item's centre that holds all of its ink, what
// views frame: a handwritten text's strokes reach past its layout box (descenders, overhanging
// letters, the pen's width), other items are their `element_size`.
Size ink_size(FontContext& context, const Element& element);

// The turned `ink_size` in that context, which must outlive the measure and stay on the thread
// that uses it.
ItemMeasure item_measure(FontContext& context);

}  // namespace tav
