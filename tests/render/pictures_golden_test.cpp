// Pictures on a contact sheet: a picture in each of the five bands half-way, each of the four
// stages half-way, faded and turned pictures, a vector frame and a card frame, and the
// placeholders of a missing picture, a vector picture without the engine and a card that failed.
// The textures come from a fake texture source: a picture made here with its stage images, a
// made-up vector frame, and a small PNG as the card's frame.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/png.h"
#include "render/card_frames.h"
#include "render/card_key.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/render/contact_sheet.h"
#include "tests/render/effect_fixture.h"
#include "tests/render/fake_textures.h"

namespace tav::pictures_golden_test {
namespace {

using Cell = test::SheetCell;

const test::SheetLook look{.cell_width = 160,
                           .cell_height = 110,
                           .caption_height = 14,
                           .board_across_cell = 520,
                           .rest_copy = false};

// Each texel of a width × height image from its position.
template <class F>
gfx::ColorImage image(uint32_t width, uint32_t height, F&& texel) {
    gfx::ColorImage out{.width = width, .height = height, .pixels = {}};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            out.pixels.push_back(texel(static_cast<float>(x), static_cast<float>(y)));
    return out;
}

// A landscape: a sky fading to white, a sun and a green hill, the last two its silhouette.
constexpr uint32_t picture_w = 64;
constexpr uint32_t picture_h = 40;
bool in_sun(float x, float y) {
    return std::hypot(x - 46, y - 12) < 7;
}
bool in_hill(float x, float y) {
    return y > 26 + 10 * std::cos((x - 20) / 14);
}
gfx::Color32 landscape(float x, float y) {
    if (in_sun(x, y)) return {236, 86, 48, 255};
    if (in_hill(x, y)) return {60, static_cast<uint8_t>(150 - y), 70, 255};
    const auto sky = static_cast<uint8_t>(150 + 2.5f * y);
    return {sky, static_cast<uint8_t>(190 + y), 250, 255};
}
uint8_t grey_of(gfx::Color32 c) {
    return static_cast<uint8_t>((c.r * 30 + c.g * 59 + c.b * 11) / 100);
}

// The picture, its stage images and the other frames, in the sheet's texture store, under the
// keys the painters ask for.
struct SheetTextures {
    SheetTextures() {
        const auto add = [this](const std::string& key, gfx::ColorImage made) {
            const uint32_t w = made.width;
            const uint32_t h = made.height;
            source.cached[key] = {store.alloc(std::move(made), {}), w, h};
        };
        add("hill.png", image(picture_w, picture_h, landscape));
        add("hill.png#mask", image(picture_w, picture_h, [](float x, float y) {
                return in_sun(x, y) || in_hill(x, y) ? gfx::white : gfx::transparent;
            }));
        add("hill.png#gray", image(picture_w, picture_h, [](float x, float y) {
                const uint8_t g = grey_of(landscape(x, y));
                return gfx::Color32{g, g, g, 255};
            }));
        add("hill.png#sketch", image(picture_w, picture_h, [](float x, float y) {
                const bool edge =
                    (in_sun(x, y) != in_sun(x + 1, y)) || (in_sun(x, y) != in_sun(x, y + 1)) ||
                    (in_hill(x, y) != in_hill(x + 1, y)) || (in_hill(x, y) != in_hill(x, y + 1));
                return edge ? gfx::Color32{50, 50, 50, 255} : gfx::transparent;
            }));
        // A violet diamond on nothing, as a vector frame.
        const gfx::ColorImage diamond = image(64, 64, [](float x, float y) {
            return std::abs(x - 31.5f) + std::abs(y - 31.5f) < 30 ? gfx::Color32{120, 60, 200, 255}
                                                                  : gfx::transparent;
        });
        source.frames["star.svg"] = {store.alloc(diamond, {}), 64, 64};

        const auto card = gfx::read_png(std::filesystem::path(TAV_SOURCE_DIR) /
                                        "tests/render/fixtures/card-frame.png");
        EXPECT_TRUE(card) << (card ? "" : card.error());
        gfx::ColorImage frame{.width = card->width, .height = card->height, .pixels = {}};
        for (std::size_t i = 0; i + 3 < card->bytes.size(); i += 4) {
            frame.pixels.push_back(
                {card->bytes[i], card->bytes[i + 1], card->bytes[i + 2], card->bytes[i + 3]});
        }
        card_key_text = key_of(ready_card());
        add(card_key_text, std::move(frame));
        std::filesystem::create_directories(card_dir(card_key_text));
        test::write_file(card_frame_path(card_key_text, 0), "frame");
        set_card_render(card_key_text, CardReady{});
        set_card_render(key_of(failed_card()), CardFailed{"The card's page did not load."});
    }

    static Element item(Kind kind, Reveal reveal = Reveal::Draw) {
        Element element = test::element_of(std::move(kind));
        element.pos = look.board_place;
        element.color = {30, 38, 70};
        element.reveal = reveal;
        element.draw_secs = 2;
        return element;
    }
    static Element ready_card() {
        Element element = item(Web{
            {.template_key = "title", .fields = {{"title", "Ready"}}, .animate = false, .font = {}},
            280,
            158,
            0,
            0});
        element.id = 901;
        return element;
    }
    static Element failed_card() {
        Element element = item(Web{{.template_key = "title",
                                    .fields = {{"title", "Failed"}},
                                    .animate = false,
                                    .font = {}},
                                   280,
                                   158,
                                   0,
                                   0});
        element.id = 902;
        return element;
    }
    static std::string key_of(const Element& element) {
        return card_key(element.id, element.kind, element.color)->key;
    }

    test::TempDir root;
    test::ScopedEnv data_home{"XDG_DATA_HOME", root.path().string()};
    gfx::Textures store;
    test::FakeTextures source;
    std::string card_key_text;
};

Element picture(Reveal reveal = Reveal::Draw, float rotation = 0) {
    Element element = SheetTextures::item(Image{"hill.png", 280, 175}, reveal);
    element.rotation = rotation;
    return element;
}

// The reveal progress at which the pen's content progress is `c` (the pen arrives in the first
// 8 % and draws over the next 86 %).
float pen_progress(float c) {
    return 0.08f + 0.86f * c;
}

TEST(PicturesGolden, Sheet) {
    SheetTextures textures;
    std::vector<Cell> cells;
    for (int band = 0; band < 5; ++band) {
        cells.push_back({fmt::format("Draw band {} half", band + 1), picture(),
                         pen_progress((static_cast<float>(band) + 0.5f) / 5)});
    }
    const char* const stages[] = {"silhouette", "sketch", "grey", "colour"};
    for (int stage = 0; stage < 4; ++stage) {
        cells.push_back({fmt::format("Stages: {}", stages[stage]), picture(Reveal::Stages),
                         pen_progress((static_cast<float>(stage) + 0.5f) / 4)});
    }
    Element fading = picture();
    fading.exit = Exit::FadeOut;
    cells.push_back({"Fading out (tint)", fading, 1, 0.5f});
    cells.push_back({"Turned 30 degrees", picture(Reveal::Draw, 30)});
    cells.push_back({"Vector frame", SheetTextures::item(Vector{"star.svg", 160, 160, 0, 0})});
    cells.push_back({"Card frame", SheetTextures::ready_card()});
    cells.push_back({"Missing picture", SheetTextures::item(Image{"gone.png", 280, 175})});
    cells.push_back({"Vector, no engine", SheetTextures::item(Vector{"gone.svg", 280, 175, 0, 0})});
    cells.push_back({"Card failed", SheetTextures::failed_card()});
    const test::Sheet sheet =
        test::paint_sheet(cells, 4, look, {&textures.source, &textures.store});
    test::expect_sheet(sheet, "pictures");
}

}  // namespace
}  // namespace tav::pictures_golden_test
