// Frames that start from the layer of settled items are the frames painted item by item.
#include <array>
#include <utility>

#include <gtest/gtest.h>

#include "tests/export/grid_project.h"
#include "tests/export/settled_frames.h"

namespace tav {
namespace {

TEST(SettledLayer, AGridHeldInViewDrawsAsEveryItemPaintedAgain) {
    // Three seconds with 200 to 260 items on the board, each drawn in little more than a frame.
    const test::SettledComparison compared =
        test::compare_settled_frames(test::grid_project(0.05f), 360, 25.0f, 250, 325);
    EXPECT_FALSE(compared.first_difference) << "frame " << *compared.first_difference;
    // The camera holds throughout: nearly every frame starts from the layer.
    EXPECT_GT(compared.layered, compared.frames * 3 / 4) << compared.frames;
}

TEST(SettledLayer, AGridDriftingDrawsCloseToEveryItemPaintedAgain) {
    // The grid's camera zooming in slowly: its words, a few pixels high, resampled from twice the
    // size differ from those painted at the frame's own, by a mean of 1.2 with 0.1 % of channels
    // past 79 (a layer a pixel off gives 5.1 and 191).
    Project project = test::grid_project(0.05f);
    project.camera_drift = true;
    const test::SettledComparison compared =
        test::compare_settled_frames(project, 360, 25.0f, 250, 325);
    EXPECT_FALSE(compared.first_difference) << "frame " << *compared.first_difference;
    EXPECT_GT(compared.drifted, compared.frames * 3 / 4) << compared.frames;
    EXPECT_LT(compared.drift.mean(), 2.0);
    EXPECT_LE(compared.drift.within(0.999), 120u);
}

// The grid with three of its early drawings grown over their neighbours and never at rest: the
// items after them still join the layers, but for those they reach and those that reach an item
// left out.
TEST(SettledLayer, ItemsAfterOnesThatNeverRestJoinTheLayerUnlessTheyReachThem) {
    const struct {
        const char* what;
        bool drift;
    } cases[] = {{"held", false}, {"drifting", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Project project = test::grid_project(0.05f);
        project.camera_drift = c.drift;
        const std::array<std::pair<std::size_t, Emphasis>, 3> moving{
            {{0, Emphasis::Float}, {21, Emphasis::Wiggle}, {45, Emphasis::Pulse}}};
        for (const auto& [i, emphasis] : moving) {
            project.elements[i].emphasis = emphasis;
            project.elements[i].scale = 2.0f;
        }
        // The view widens to keep the enlarged corner drawing clear of the frame's margin, where
        // the drift has room to push in.
        for (Element& item : project.elements)
            item.camera->zoom *= 0.9f;
        // A long red line over the next cells, beyond the floating drawing's reach but across the
        // word it reaches, which the frames paint: the line must stay over that word.
        Element& line = project.elements[2];
        line.kind = Text{"Plan it all out by hand, then draw", 44.0f, "Clean"};
        line.color = {200, 40, 40};
        const test::SettledComparison compared =
            test::compare_settled_frames(project, 360, 25.0f, 250, 275);
        EXPECT_FALSE(compared.first_difference) << "frame " << *compared.first_difference;
        EXPECT_GT(c.drift ? compared.drifted : compared.layered, compared.frames * 3 / 4)
            << compared.frames;
        EXPECT_LT(compared.drift.mean(), 2.0);
        EXPECT_LE(compared.drift.within(0.999), 120u);
    }
}

// Shots in three corners of the board, the camera moving between them and holding on each, with
// items that keep moving (Pulse, Wiggle), settle after their emphasis, glide, and leave.
Project moving_camera_project() {
    Project project = new_project();
    project.camera_drift = false;
    project.captions = false;
    struct Item {
        Kind kind;
        Vec2 at;
        Emphasis emphasis;
        Reveal reveal;
        Exit exit;
    };
    // The items that keep moving come last: no item after them can join the layer.
    const std::array items{
        Item{Text{"First", 60.0f, "Clean"},
             {400, 250},
             Emphasis::Underline,
             Reveal::Draw,
             Exit::Stay},
        Item{Text{"held", 50.0f, handwriting_font},
             {450, 420},
             Emphasis::Highlight,
             Reveal::Draw,
             Exit::FadeOut},
        Item{Drawing{"Light bulb"}, {700, 300}, Emphasis::None, Reveal::Draw, Exit::Stay},
        Item{Text{"Second", 60.0f, "Clean"},
             {1500, 300},
             Emphasis::Circle,
             Reveal::Typewriter,
             Exit::Stay},
        Item{
            Text{"Second", 60.0f, "Clean"}, {1500, 450}, Emphasis::None, Reveal::Glide, Exit::Stay},
        Item{Text{"Third", 60.0f, "Clean"},
             {900, 800},
             Emphasis::None,
             Reveal::Draw,
             Exit::ShrinkOut},
        Item{Drawing{"Light bulb"}, {1100, 850}, Emphasis::Pulse, Reveal::Draw, Exit::Stay},
        Item{Drawing{"Light bulb"}, {1300, 350}, Emphasis::Wiggle, Reveal::Draw, Exit::Stay},
        Item{Drawing{"Light bulb"}, {700, 850}, Emphasis::Float, Reveal::Draw, Exit::Stay},
    };
    for (const Item& item : items) {
        Element& element = project.elements.emplace_back(new_element(project, item.kind, item.at));
        element.emphasis = item.emphasis;
        element.reveal = item.reveal;
        element.exit = item.exit;
        element.draw_secs = 0.6f;
        element.pause_secs = 0.5f;
        element.move_secs = 0.6f;
    }
    return project;
}

TEST(SettledLayer, ACameraMovingAndHoldingDrawsAsEveryItemPaintedAgain) {
    const test::SettledComparison compared =
        test::compare_settled_frames(moving_camera_project(), 360, 25.0f);
    EXPECT_FALSE(compared.first_difference) << "frame " << *compared.first_difference;
    EXPECT_GT(compared.layered, 0u);
    EXPECT_LT(compared.layered, compared.frames);
    // The blurred frames of the moves, each drawing laying the settled items from one layer at
    // its own view: a mean of 0.1, with 0.1 % of channels past 21.
    EXPECT_GT(compared.travelled, 0u);
    EXPECT_LT(compared.travel.mean(), 0.3);
    EXPECT_LE(compared.travel.within(0.999), 40u);
    // A layer the camera has left is let go: each takes up to four frames' memory.
    EXPECT_EQ(compared.kept_others, 0u);
}

}  // namespace
}  // namespace tav
