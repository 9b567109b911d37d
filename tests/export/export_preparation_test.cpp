/*
 * Tests two parts of getting a project ready for export: whether it needs the vector engine at
 * all, and how wide its cards are drawn for the shape of the frames. The first is a plain check on
 * project values. The second draws a card in the real browser, once for each shape asked for, and
 * reads the size back from the prepared copy.
 */
#include "export/export_preparation.h"

#include <chrono>
#include <optional>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "tests/cards/card_test_engine.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

TEST(NeedsVectorEngine, VectorItemsGalleryHandsAndVectorHandPictures) {
    const auto project = [](HandLook look, std::optional<std::string> hand_picture, Kind kind) {
        Project p = new_project();
        p.hand_look = look;
        if (hand_picture) p.hand_photo = HandPhoto{.path = *hand_picture};
        p.elements.push_back(new_element(p, std::move(kind), {960.0f, 540.0f}));
        return p;
    };
    // The pairs differ in one thing at a time. The SVG hand's extension is in capitals, so its
    // case must not matter, and the last row shows that an ordinary picture item doesn't need the
    // engine even when its path ends in .svg.
    const struct {
        const char* name;
        Project project;
        bool needed;
    } cases[] = {
        {"a drawing with a drawn hand", project(HandLook::Classic, {}, Drawing{"Sun"}), false},
        {"a vector item", project(HandLook::Classic, {}, Vector{.path = "art.svg"}), true},
        {"a gallery hand", project(HandLook::Asset, {}, Drawing{"Sun"}), true},
        {"an own SVG hand", project(HandLook::Photo, "hand.SVG", Drawing{"Sun"}), true},
        {"an own PNG hand", project(HandLook::Photo, "hand.png", Drawing{"Sun"}), false},
        {"a picture item", project(HandLook::Cartoon, {}, Image{.path = "a.svg"}), false},
    };
    for (const auto& [name, p, needed] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(needs_vector_engine(p), needed);
    }
}

// A card twice as wide as high, 1100 wide on a wide board: drawn in another shape too wide for
// it, it is laid out again at that shape's safe width and takes the height measured there.
TEST(PrepareExportProject, CardsAreRenderedAtTheWidthTheFramesShapeFits) {
    using namespace std::chrono_literals;
    const test::RealCardEngine engine;
    test::within(120s, [] {
        Project project = new_project();
        project.elements.push_back(
            new_element(project,
                        Web{.card = test::html_card("<div style='aspect-ratio:2'></div>",
                                                    "#card{padding:0}", false),
                            .w = 1100.0f},
                        {960.0f, 540.0f}));
        // No shape given means the project's own, which leaves the card at 1100, as asking for
        // Wide does. Tall and Square are narrower and bring it down to 864 and 972.
        const struct {
            std::optional<Shape> shape;
            float width;
        } cases[] = {{std::nullopt, 1100.0f},
                     {Shape::Wide, 1100.0f},
                     {Shape::Tall, 864.0f},
                     {Shape::Square, 972.0f}};
        for (const auto& [shape, width] : cases) {
            SCOPED_TRACE(shape ? enum_name(*shape) : "own shape");
            ExportProgress progress;
            const auto prepared = prepare_export_project(project, progress, std::nullopt, shape);
            ASSERT_TRUE(prepared) << prepared.error();
            const Web& card = std::get<Web>(prepared->elements[0].kind);
            EXPECT_EQ(card.w, width);
            // With no padding and an aspect ratio of 2 the height is exactly half the width, 432
            // for Tall. A height kept from the 1100 layout would be 550 and fail.
            EXPECT_EQ(card.h, width / 2.0f);
            // The shape asked for affects the card's layout only; the prepared project keeps its
            // own shape, in the Tall and Square cases too.
            EXPECT_EQ(prepared->shape, Shape::Wide);
        }
    });
}

}  // namespace
}  // namespace tav
