/*
 * Fills the layout job held by the font context with one white section of text and has the
 * context's fonts lay it out or measure it. Both ways share that single job, so a job reference
 * handed out here is overwritten by the next call on the same context.
 */
#include "render/fonts/painted_line.h"

#include <limits>

#include "render/fonts/builtin_fonts.h"

namespace tav {
namespace {

gfx::LayoutJob& line_job(FontContext& fonts, std::string_view text, float size,
                         std::string_view family) {
    gfx::LayoutJob& job = reused_layout_job(fonts, 1);
    gfx::TextSection& section = job.sections.front();
    // Resizing to one section keeps the values of the text before, so text, family, size and
    // colour are each written again.
    section.text.assign(text);
    section.family.assign(family);
    section.size = size;
    section.color = gfx::white;
    return job;
}

}  // namespace

gfx::LayoutJob& reused_layout_job(FontContext& fonts, std::size_t sections) {
    gfx::LayoutJob& job = fonts.layout_job;
    job.wrap_width = std::numeric_limits<float>::infinity();
    job.align = gfx::Align::left;
    job.line_height.reset();
    job.sections.resize(sections);
    return job;
}

std::shared_ptr<const gfx::Galley> lay_out_line(FontContext& fonts, std::string_view text,
                                                float size, float pixels_per_point,
                                                std::string_view family) {
    return fonts.fonts.layout(line_job(fonts, text, size, family), pixels_per_point);
}

std::shared_ptr<const gfx::Galley> measure_line(FontContext& fonts, std::string_view text,
                                                float size) {
    return fonts.fonts.measured(line_job(fonts, text, size, clean_family));
}

}  // namespace tav
