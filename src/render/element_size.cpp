#include "render/element_size.h"

#include <algorithm>
#include <memory>

#include "render/fonts/builtin_fonts.h"
#include "render/pen_layout.h"
#include "render/text_fonts_p.h"

namespace tav {
namespace {

// Typeset text is measured at this size; its own size scales the result.
constexpr float measure_points = 64.0f;
constexpr float smallest_side = 10.0f;

Size typeset_size(FontContext& context, const Text& text) {
    gfx::LayoutJob& job = context.measure_job;
    job.sections.resize(1);
    gfx::TextSection& section = job.sections.front();
    section.text.assign(text.text);
    section.family = font_id_for_family(text.font, measure_points).family;
    section.size = measure_points;
    section.color = gfx::black;
    // Asked for every item on every frame: the measure is kept while it is asked for.
    const Vec2 measured = context.fonts.measured(job)->size;
    return {std::max(measured.x, smallest_side), std::max(measured.y, smallest_side)};
}

}  // namespace

Size element_size(FontContext& context, const Element& element) {
    if (std::optional<Size> fixed = fixed_element_size(element)) return *fixed;
    const Text& text = std::get<Text>(element.kind);
    if (text.font == pen_family) {
        const std::shared_ptr<const PenLayout> layout = layout_pen_text(text.text);
        const float k = element.scale * text.size / pen_units_per_size;
        return {layout->width * k, layout->height * k};
    }
    const Size laid_out = typeset_size(context, text);
    return {laid_out.w * element.scale * text.size / measure_points,
            laid_out.h * element.scale * text.size / measure_points};
}

ItemMeasure item_measure(FontContext& context) {
    return item_measure(
        [&context](const Element& element) { return element_size(context, element); });
}

}  // namespace tav
