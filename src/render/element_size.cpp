/*
 * Gives an element's size, fixed where its kind has one and measured where it is text. Pen text is
 * measured through its pen layout, other text through the font context, which keeps the results.
 * Both are measured at a reference size and scaled afterwards, so a kept result serves the same
 * text at another size or scale.
 */
#include "render/element_size.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <variant>

#include "base/word_hash.h"
#include "render/fonts/builtin_fonts.h"
#include "render/fonts/font_registry.h"
#include "render/fonts/painted_line.h"
#include "render/pen_layout.h"
#include "render/text_fonts_p.h"

namespace tav {
namespace {

// Typeset text is measured at this size; its own size scales the result.
constexpr float measure_points = 64.0f;
// Applies at measure_points, before scaling: text of size 32 at scale 1 gets sides of at least 5.
constexpr float smallest_side = 10.0f;

// Distinct texts kept measured; past this many all go and are measured again as asked for.
constexpr std::size_t most_measured_texts = 4096;

Size typeset_size(FontContext& context, const Text& text) {
    std::unordered_map<uint64_t, MeasuredText>& measured = context.measured_texts;
    // A family registered since may now resolve to its own font.
    if (const uint64_t generation = font_registry_generation();
        generation != context.measured_generation) {
        measured.clear();
        context.measured_generation = generation;
    }
    const uint64_t key = word_hash(word_hash(0, text.font), text.text);
    // The stored font and text are compared as well, since a different text with the same hash
    // would otherwise return its size.
    if (const auto found = measured.find(key); found != measured.end() &&
                                               found->second.family == text.font &&
                                               found->second.text == text.text) {
        return found->second.size;
    }

    gfx::LayoutJob& job = reused_layout_job(context, 1);
    gfx::TextSection& section = job.sections.front();
    section.text.assign(text.text);
    section.family = font_id_for_family(text.font, measure_points).family;
    section.size = measure_points;
    section.color = gfx::black;
    const Vec2 laid_out = context.fonts.measure(job).size;
    const Size size{std::max(laid_out.x, smallest_side), std::max(laid_out.y, smallest_side)};
    if (measured.size() >= most_measured_texts) measured.clear();
    // Two texts with one hash share a slot, the later one winning.
    measured.insert_or_assign(key, MeasuredText{text.font, text.text, size});
    return size;
}

}  // namespace

Size element_size(FontContext& context, const Element& element) {
    if (std::optional<Size> fixed = fixed_element_size(element)) return *fixed;
    // std::get throws for another kind, so fixed_element_size must give a size for every kind
    // except Text.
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

Size ink_size(FontContext& context, const Element& element) {
    const Text* text = std::get_if<Text>(&element.kind);
    if (!text || text->font != pen_family) return element_size(context, element);
    const std::shared_ptr<const PenLayout> layout = layout_pen_text(text->text);
    // The item is painted centred on the layout box's centre.
    const BoardRect& ink = layout->ink;
    // Takes the farther ink edge from the centre, so the doubled box stays centred and holds all
    // the ink. With width 100 and ink from -4 to 90, half_w is max(54, 40) = 54 and the box 108
    // wide.
    const float half_w =
        std::max(layout->width / 2.0f - ink.min_x, ink.max_x - layout->width / 2.0f);
    const float half_h =
        std::max(layout->height / 2.0f - ink.min_y, ink.max_y - layout->height / 2.0f);
    const float k = element.scale * text->size / pen_units_per_size;
    return {2.0f * half_w * k, 2.0f * half_h * k};
}

ItemMeasure item_measure(FontContext& context) {
    // Holds the context by reference, so the context must outlive the returned function.
    return [&context](const Element& element) {
        return turned_size(ink_size(context, element), element.rotation);
    };
}

}  // namespace tav
