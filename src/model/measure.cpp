/*
 * Works out the board space an item covers in two steps: the unturned size, then the upright box
 * around it once turned. Text yields no fixed size here, so callers pass in an ElementSizer that
 * can lay text out.
 */
#include "model/measure.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace tav {

std::optional<Size> fixed_element_size(const Element& element) {
    const float s = element.scale;
    return std::visit(
        [s](const auto& kind) -> std::optional<Size> {
            using K = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<K, Drawing>) {
                return Size{220.0f * s, 220.0f * s};
            } else if constexpr (std::is_same_v<K, Text>) {
                return std::nullopt;
            } else {
                return Size{kind.w * s, kind.h * s};
            }
        },
        element.kind);
}

// Absolute cosine and sine keep both extents from going negative, so 30 and -30 degrees give the
// same box. A 100 by 50 box turned by 90 degrees comes out about 50 by 100.
Size turned_size(Size size, float degrees) {
    // Most items are not turned: the cosine is exactly 1 and the sine 0, without working them out.
    if (degrees == 0.0f) return {size.w + 0.0f * size.h, 0.0f * size.w + size.h};
    const float a = degrees * (std::numbers::pi_v<float> / 180.0f);
    const float c = std::fabs(std::cos(a));
    const float s = std::fabs(std::sin(a));
    return {c * size.w + s * size.h, s * size.w + c * size.h};
}

Size rotated_element_size(const Element& element, const ElementSizer& element_size) {
    return turned_size(element_size(element), element.rotation);
}

ItemMeasure item_measure(ElementSizer element_size) {
    // The sizer is moved into the returned function, which owns it and may outlive the caller's
    // scope.
    return [sizer = std::move(element_size)](const Element& element) {
        return rotated_element_size(element, sizer);
    };
}

}  // namespace tav
