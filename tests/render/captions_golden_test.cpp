// The three caption styles on a Wide, a Tall and a Square board, one row per style, at one moment
// of a clip: "2023," has just begun, so Karaoke marks it yellow, Pop is popping it in after
// "40% in", and Keywords shows its next chunk with "2023," and "customers." as key words.
#include <array>
#include <string>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "base/vec2_ops.h"
#include "render/captions.h"
#include "tests/render/contact_sheet.h"

namespace tav {
namespace {

TEST(CaptionsGolden, EveryStyleOnEveryShape) {
    constexpr gfx::Color32 board{248, 246, 240, 255};
    constexpr gfx::Color32 frame_colour{222, 222, 228, 255};
    constexpr gfx::Color32 caption_colour{80, 80, 92, 255};
    constexpr float cell_height = 384.0f;
    constexpr float caption_height = 14.0f;
    constexpr std::array<Shape, 3> shapes{Shape::Wide, Shape::Tall, Shape::Square};
    constexpr std::array<Vec2, 3> sizes{{{384, 216}, {216, 384}, {288, 288}}};
    constexpr std::array<CaptionStyle, 3> styles{CaptionStyle::Karaoke, CaptionStyle::Pop,
                                                 CaptionStyle::Keywords};
    // Weights 4, 6, 5, 4, 3, 6, 7, 3, 6, 11 over 5.5 s from 10 s: "2023," begins at 12.2 s.
    const float t = 12.23f - caption_lead_secs;

    test::Sheet sheet{
        .width = 888,
        .height = static_cast<uint32_t>(styles.size() * (cell_height + caption_height)),
        .bytes = {}};
    gfx::Painter painter({{0, 0}, {float(sheet.width), float(sheet.height)}}, 1.0f);
    for (std::size_t row = 0; row < styles.size(); ++row) {
        float x = 0.0f;
        for (std::size_t column = 0; column < shapes.size(); ++column) {
            Project project;
            project.captions = true;
            project.shape = shapes[column];
            project.caption_style = styles[row];
            Element item;
            item.move_secs = 10.0f;
            item.narration =
                Narration{.text = "Our sales grew 40% in 2023, thanks to loyal customers.",
                          .model = "model",
                          .voice = "voice",
                          .audio = "clip.wav",
                          .secs = 5.5f,
                          .offset = 0.0f};
            project.elements.push_back(item);

            const Vec2 corner{x, static_cast<float>(row) * (cell_height + caption_height)};
            const gfx::Rect rect{corner, corner + sizes[column]};
            painter.add_rect(rect, 0.0f, board, {1.0f, frame_colour});
            gfx::Painter inside = painter.child(rect);
            paint_captions(test::sheet_fonts(), inside, project, rect, t);

            const auto label = test::sheet_fonts().fonts.layout(
                gfx::test::text_job(
                    fmt::format("{}, {}", enum_name(styles[row]), enum_name(shapes[column])),
                    "Clean", 10.0f),
                1.0f);
            painter.add_text(label, {x + (sizes[column].x - label->size.x) / 2.0f, rect.max.y},
                             0.0f, caption_colour);
            x += sizes[column].x;
        }
    }
    sheet.bytes.assign(std::size_t{sheet.width} * sheet.height * 4, 255);
    gfx::Textures textures;
    TextureStore store;
    rasterise_painter(painter, test::sheet_fonts().fonts, textures, store, sheet.bytes, sheet.width,
                      sheet.height);
    test::expect_sheet(sheet, "captions");
}

}  // namespace
}  // namespace tav
