#pragma once

#include <functional>
#include <optional>

#include "base/geometry.h"
#include "model/project.h"

namespace tav {

// The unturned board size of an item. Text needs a text layout, so the whole measure is a seam
// that the painter and the exports fill from their font context.
using ElementSizer = std::function<Size(const Element&)>;

// The board size of the axis-aligned box around a turned item: what framing, the camera and
// refitting measure items with.
using ItemMeasure = std::function<Size(const Element&)>;

// The size of an item whose kind needs no text layout (all but Text), times its scale.
std::optional<Size> fixed_element_size(const Element& element);

// The box around a `size` box turned by `degrees`.
Size turned_size(Size size, float degrees);

Size rotated_element_size(const Element& element, const ElementSizer& element_size);

// `rotated_element_size` bound to an unturned measure.
ItemMeasure item_measure(ElementSizer element_size);

}  // namespace tav
