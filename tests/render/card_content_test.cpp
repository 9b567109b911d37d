#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/recording.h"
#include "render/card_frames.h"
#include "render/card_key.h"
#include "render/item_colours.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/render/content_fixture.h"
#include "tests/render/effect_fixture.h"
#include "tests/render/fake_textures.h"

namespace tav::card_content_test {
namespace {

using Load = test::FakeTextures::Load;

// A card item of its own id (the frame cache is the process's), drawn in 3 seconds.
Element card(uint64_t id, const std::string& title = "Hello") {
    Element element = test::element_of(
        Web{{.template_key = "title", .fields = {{"title", title}}, .animate = false, .font = {}},
            320,
            180,
            0,
            0});
    element.id = id;
    element.draw_secs = 3.0f;
    return element;
}

std::string key_of(const Element& element) {
    return card_key(element.id, element.kind, element.color)->key;
}

// Rendered cards on disk in a data folder of the test's own.
class CardContent : public testing::Test {
  protected:
    // The key's render is ready with its first frame on disk.
    void ready(const std::string& key, uint32_t frames, float fps) {
        std::filesystem::create_directories(card_dir(key));
        test::write_file(card_frame_path(key, 0), "frame");
        set_card_render(key, CardReady{{.frames = frames, .fps = fps}});
    }

    test::PaintedItem paint(const Element& element, const test::ContentMoment& moment,
                            bool (*browser)() = nullptr) {
        PaintContext context = test::content_context();
        context.textures = &textures;
        context.browser_found = browser;
        return test::paint_content(element, moment, context);
    }

    test::TempDir root;
    test::ScopedEnv data_home{"XDG_DATA_HOME", root.path().string()};
    test::FakeTextures textures;
};

// The message's text, rows joined by spaces where it wrapped, without the ellipsis.
std::string text_of(const gfx::Painter& painter) {
    std::string out;
    for (const gfx::TextShape& text : gfx::shapes_of<gfx::TextShape>(painter)) {
        for (const gfx::Row& row : text.galley->rows) {
            if (!out.empty() && out.back() != ' ') out += ' ';
            for (const gfx::Glyph& glyph : row.glyphs)
                if (glyph.chr < 128) out += static_cast<char>(glyph.chr);
        }
    }
    return out;
}

// Which frame of a ready render the card asks for: the frame of the moment held on the last, the
// still picture in the editor's views and for a still card.
TEST_F(CardContent, FrameOfTheMoment) {
    const struct {
        uint32_t frames;
        float progress;
        float since_drawn;
        std::vector<Load> loads;
        std::vector<std::string> asked;
    } cases[] = {
        {48, 1, 10, {{"", 47, 0, 0}}, {}},    // min(floor((10 + 3) × 24), 47)
        {48, 0.5f, 0, {{"", 36, 0, 0}}, {}},  // 1.5 s into the entrance
        {48, 1, -1, {}, {""}},                // the still picture
        {0, 1, 10, {}, {""}},                 // a still card
    };
    uint64_t id = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(id);
        const Element element = card(++id, "Frames " + std::to_string(c.frames));
        const std::string key = key_of(element);
        ready(key, c.frames, 24);
        textures = {};
        paint(element, {.progress = c.progress, .since_drawn = c.since_drawn});
        std::vector<Load> loads = c.loads;
        for (Load& load : loads)
            load.source = key;
        std::vector<std::string> asked(c.asked.size(), key);
        EXPECT_EQ(textures.loads, loads);
        EXPECT_EQ(textures.asked, asked);
    }
}

// A ready render becomes the item's entry; while its changed card renders again, or fails, the
// item keeps showing the render it last showed.
TEST_F(CardContent, ShowsTheLastReadyRender) {
    const Element before = card(200, "Before");
    const Element after = card(200, "After");
    ready(key_of(before), 0, 0);
    textures.cached[key_of(before)] = {gfx::TextureId::user(9), 32, 18};
    paint(before, {.progress = 1});
    EXPECT_EQ(with_card_frame_cache([](CardFrameCache& cache) { return cache.shown.at(200); }),
              (CardFrameEntry{key_of(before), 0, 0}));

    for (const CardRender& state : {CardRender{CardRendering{}}, CardRender{CardFailed{"No."}}}) {
        set_card_render(key_of(after), state);
        const auto painted = paint(after, {.progress = 1});
        const auto quads = gfx::shapes_of<gfx::TexturedRectShape>(painted.painter);
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].texture, gfx::TextureId::user(9));
    }
}

// Without a frame: the card's box, rounded, in its ink at low contrast, and why it has no frame in
// a stronger ink, wrapped inside the box and centred on it; a render that knows its frame count
// tells how far it has come.
TEST_F(CardContent, PlaceholderMessages) {
    const auto no_browser = [] { return false; };
    const auto browser = [] { return true; };
    const struct {
        std::optional<CardRender> state;
        bool (*browser)();
        std::string message;
    } cases[] = {
        {CardFailed{"The card could not be drawn."}, no_browser, "The card could not be drawn."},
        {std::nullopt, no_browser,
         "Cards need a browser engine. Install Chrome, Edge or Chromium, or let Tavrolin download "
         "its own (about 110 MB, once)."},
        {CardRendering{}, browser, "Drawing the card"},
        {std::nullopt, nullptr, "Drawing the card"},
        {CardRendering{.frames_taken = 0, .frame_count = 1}, browser, "Drawing the card"},
        {CardRendering{.frames_taken = 20, .frame_count = 51}, browser, "Drawing the card 39%"},
        {CardRendering{.frames_taken = 51, .frame_count = 51}, browser, "Drawing the card 100%"},
        // Ready, but its frame is not loaded yet.
        {CardReady{}, browser, "Drawing the card"},
    };
    const Rgb ink{40, 90, 160};
    uint64_t id = 300;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        ++id;
        Element element = card(id, "Message " + std::to_string(id));
        element.color = ink;
        if (c.state) {
            std::holds_alternative<CardReady>(*c.state)
                ? ready(key_of(element), 0, 0)
                : set_card_render(key_of(element), *c.state);
        }
        const auto painted = paint(element, {.progress = 1}, c.browser);
        EXPECT_TRUE(gfx::shapes_of<gfx::SegmentShape>(painted.painter).empty()) << "no cross";
        const auto boxes = gfx::shapes_of<gfx::RectShape>(painted.painter);
        ASSERT_EQ(boxes.size(), 1u);
        test::expect_near(boxes[0].rect, gfx::Rect{{340, 210}, {660, 390}});
        EXPECT_EQ(boxes[0].corner_radius, 16.0f);
        EXPECT_EQ(boxes[0].fill, colour_with_alpha(ink, 0.03f));
        EXPECT_EQ(boxes[0].stroke.color, colour_with_alpha(ink, 0.3f));
        EXPECT_EQ(text_of(painted.painter), c.message);
        const auto texts = gfx::shapes_of<gfx::TextShape>(painted.painter);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].tint, colour_with_alpha(ink, 0.6f));
        EXPECT_LE(texts[0].galley->size.x, 320 - 24 + 0.01f);
        test::expect_near(texts[0].pos + texts[0].galley->size / 2.0f, {500, 300});
    }
}

// The message's size follows the board's scale: 14 units at one painter unit per board unit, at
// least 0.6 of that and at most 22; narrow boxes still wrap to 40.
TEST_F(CardContent, MessageSize) {
    const struct {
        float pixels_per_unit;
        float size;
    } cases[] = {{1, 14}, {0.3f, 8.4f}, {1.2f, 16.8f}, {4, 22}};
    for (const auto& c : cases) {
        const auto painted =
            paint(card(400), {.progress = 1, .pixels_per_unit = c.pixels_per_unit});
        const auto texts = gfx::shapes_of<gfx::TextShape>(painted.painter);
        ASSERT_EQ(texts.size(), 1u);
        const gfx::Row& row = texts[0].galley->rows.front();
        EXPECT_NEAR(row.height / c.size, 1.2f, 0.3f) << c.pixels_per_unit;
    }
}

}  // namespace
}  // namespace tav::card_content_test
