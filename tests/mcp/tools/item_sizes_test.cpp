#include "mcp/tools/item_sizes.h"

#include <cmath>
#include <thread>

#include <gtest/gtest.h>

#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

const std::string inter_file = "/usr/share/fonts/opentype/inter/Inter-Regular.otf";
const std::string hack_file = "/usr/share/fonts/truetype/hack/Hack-Regular.ttf";

Element item_of(Kind kind, float scale = 1.0f) {
    Element element;
    element.kind = std::move(kind);
    element.scale = scale;
    element.pos = {7.0f, 9.0f};
    element.camera = Camera{{1.0f, 2.0f}, 1.5f};
    return element;
}

Element text_in(std::string family, std::string words = "Measure me") {
    return item_of(Text{std::move(words), 30.0f, std::move(family)});
}

// Runs `body` on a thread of its own, whose measuring context starts empty.
template <class Body>
void on_new_thread(Body body) {
    std::thread thread(body);
    thread.join();
}

// Fonts of the test's own, installed in the user's font folder of a home of its own: "Face N"
// alternates between Inter and Hack.
class ItemSizesTest : public ::testing::Test {
  protected:
    ItemSizesTest() {
        const fs::path fonts = root.path() / "home" / ".fonts";
        fs::create_directories(fonts);
        for (int i = 1; i <= 6; ++i) {
            const std::string name = "Face_" + std::to_string(i) + ".ttf";
            fs::copy_file(i % 2 == 1 ? inter_file : hack_file, fonts / name);
        }
    }
    test::TempDir root;
    test::ScopedEnv data_home{"XDG_DATA_HOME", (root.path() / "data").string()};
    test::ScopedEnv home{"HOME", (root.path() / "home").string()};
};

TEST_F(ItemSizesTest, FixedKindsNeedNoContext) {
    on_new_thread([] {
        EXPECT_EQ(element_board_size(item_of(Drawing{"Light bulb"}, 2.0f)), (Size{440.0f, 440.0f}));
        EXPECT_EQ(element_board_size(item_of(Image{"a.png", 300.0f, 200.0f}, 0.5f)),
                  (Size{150.0f, 100.0f}));
        EXPECT_EQ(element_board_size(item_of(Vector{"a.svg", 100.0f, 50.0f, 0.0f, 0.0f}, 2.0f)),
                  (Size{200.0f, 100.0f}));
        EXPECT_EQ(element_board_size(item_of(Web{Card{}, 900.0f, 400.0f, -1.0f, 0.0f})),
                  (Size{900.0f, 400.0f}));
        EXPECT_EQ(thread_measuring_context_builds(), 0u);
    });
}

// Two texts in one family build one context; a text in another family builds a second, which
// holds both families.
TEST_F(ItemSizesTest, ContextGrowsByFamily) {
    on_new_thread([] {
        const Size a1 = element_board_size(text_in("Face 1"));
        EXPECT_EQ(thread_measuring_context_builds(), 1u);
        const Size a2 = element_board_size(text_in("Face 1", "Another text, longer"));
        EXPECT_EQ(thread_measuring_context_builds(), 1u);
        EXPECT_GT(a2.w, a1.w);
        element_board_size(text_in("Face 2"));
        EXPECT_EQ(thread_measuring_context_builds(), 2u);
        EXPECT_EQ(thread_measuring_families(), (std::vector<std::string>{"Face 1", "Face 2"}));
        // The first family is still measured the same, without a new build.
        EXPECT_EQ(element_board_size(text_in("Face 1")), a1);
        EXPECT_EQ(thread_measuring_context_builds(), 2u);
    });
}

// Texts in different families measure differently: each family's own font is used.
TEST_F(ItemSizesTest, EachFamilyMeasuresInItsOwnFont) {
    on_new_thread([] {
        const Size inter = element_board_size(text_in("Face 1", "iiiiiiii"));
        const Size hack = element_board_size(text_in("Face 2", "iiiiiiii"));
        EXPECT_LT(inter.w, hack.w);
    });
}

Element sized(float w, float h) {
    return item_of(Image{"p.png", w, h});
}

// The items, each given an own camera of its own (a run sharing one would be a shot).
std::vector<Element> apart(std::vector<Element> items) {
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i].camera = Camera{{static_cast<float>(i), 2.0f}, 1.5f};
    return items;
}

std::vector<Element> five_items() {
    return {sized(100, 50), sized(200, 80), sized(150, 60), sized(120, 40), sized(180, 70)};
}

TEST(ArrangeItems, Table) {
    // Five items: cell 200 x 80; spacing 20 gives the pitches 220 and 100.
    struct Case {
        const char* style;
        std::vector<Element> items;
        float spacing;
        std::vector<Vec2> positions;
    };
    const Case cases[] = {
        {"grid", five_items(), 20.0f, {{-220, -50}, {0, -50}, {220, -50}, {-220, 50}, {0, 50}}},
        {"", five_items(), 20.0f, {{-220, -50}, {0, -50}, {220, -50}, {-220, 50}, {0, 50}}},
        {"Row", five_items(), 20.0f, {{-220, -50}, {0, -50}, {220, -50}, {-220, 50}, {0, 50}}},
        {"zigzag", five_items(), 20.0f, {{-220, -50}, {0, -50}, {220, -50}, {220, 50}, {0, 50}}},
        {"row",
         {sized(100, 10), sized(300, 10), sized(200, 10)},
         120.0f,
         {{-420, 0}, {0, 0}, {420, 0}}},
        {"column",
         {sized(100, 10), sized(300, 30), sized(200, 20)},
         10.0f,
         {{0, -40}, {0, 0}, {0, 40}}},
        {"grid", {sized(50, 50)}, 5.0f, {{0, 0}}},
        {"row", {sized(50, 50)}, 5.0f, {{0, 0}}},
        {"column", {sized(50, 50)}, 5.0f, {{0, 0}}},
        {"zigzag", {sized(50, 50)}, 5.0f, {{0, 0}}},
        {"grid", {sized(NAN, 10), sized(40, NAN)}, 0.0f, {{-20, 0}, {20, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<Element> items = apart(c.items);
        arrange_items(items, Shape::Wide, c.style, c.spacing);
        ASSERT_EQ(items.size(), c.positions.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].pos, c.positions[i]) << c.style << " item " << i;
            EXPECT_FALSE(items[i].camera.has_value()) << c.style << " item " << i;
            EXPECT_EQ(items[i].scale, c.items[i].scale);
        }
    }
    std::vector<Element> none;
    arrange_items(none, Shape::Wide, "grid", 10.0f);
    EXPECT_TRUE(none.empty());
}

// Ten items take four columns and three rows.
TEST(ArrangeItems, TenItemsTakeFourColumns) {
    std::vector<Element> items = apart(std::vector<Element>(10, sized(10, 10)));
    arrange_items(items, Shape::Wide, "grid", 0.0f);
    EXPECT_EQ(items[0].pos, (Vec2{-15, -10}));
    EXPECT_EQ(items[3].pos, (Vec2{15, -10}));
    EXPECT_EQ(items[9].pos, (Vec2{-5, 10}));
}

// Six threads measure texts in six families at once, each with its own context and no lock;
// every one measures what a lone thread measures.
using ItemSizesThreads = ItemSizesTest;

TEST_F(ItemSizesThreads, SixFamiliesMeasuredAtOnce) {
    constexpr int threads = 6;
    std::vector<Size> alone(threads);
    for (int i = 0; i < threads; ++i) {
        on_new_thread([&alone, i] {
            alone[i] = element_board_size(text_in("Face " + std::to_string(i + 1)));
        });
    }
    std::vector<Size> together(threads);
    std::vector<std::size_t> builds(threads);
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i) {
        workers.emplace_back([&together, &builds, i] {
            const std::string family = "Face " + std::to_string(i + 1);
            for (int round = 0; round < 20; ++round)
                together[i] = element_board_size(text_in(family));
            builds[i] = thread_measuring_context_builds();
        });
    }
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(together, alone);
    EXPECT_EQ(builds, std::vector<std::size_t>(threads, 1));
}

}  // namespace
}  // namespace tav
