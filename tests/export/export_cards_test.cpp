/*
 * Tests the step that gives a project's cards their drawn size and timing ahead of an export. It
 * hands back either a changed copy of the project or an error sentence. The failing cases need no
 * real browser: one meets a local server without routes, the other a script in the browser's place
 * that exits at once. The last case draws in the real browser and compares the whole copy with the
 * project it came from.
 */
#include "export/export_cards.h"

#include <chrono>
#include <string>
#include <variant>

#include <gtest/gtest.h>

#include "cards/card_engine_source.h"
#include "tests/cards/card_test_engine.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A drawing, then a still html card 600 board units wide.
Project project_with_card() {
    Project project = new_project();
    project.elements.push_back(new_element(project, Drawing{"Light bulb"}, {400.0f, 500.0f}));
    project.elements.push_back(new_element(
        project,
        Web{.card = test::html_card("<p style='height:120px'>Hello</p>", "", false), .w = 600.0f},
        {1200.0f, 500.0f}));
    return project;
}

// No browser anywhere, and the card engine's download served by a fixture server that answers
// nothing but what a test routes.
class NoBrowserWorld {
  public:
    NoBrowserWorld() {
        set_card_engine_source({.list_base = server.base(),
                                .archive_host = server.base().substr(sizeof "http://" - 1)});
    }
    // The source outlives this object, so it is reset here, while the server still exists, and
    // later tests don't ask a server that has gone.
    ~NoBrowserWorld() { set_card_engine_source({}); }
    NoBrowserWorld(const NoBrowserWorld&) = delete;
    NoBrowserWorld& operator=(const NoBrowserWorld&) = delete;

    test::CardEnginePlaces places;
    test::ScopedEnv no_proxy{"no_proxy", "127.0.0.1"};
    test::FixtureServer server;
};

TEST(PrerenderExportCards, WithoutCardsNothingIsLookedFor) {
    NoBrowserWorld world;
    Project project = new_project();
    project.elements.push_back(new_element(project, Drawing{"Light bulb"}, {400.0f, 500.0f}));
    ExportProgress progress;
    EXPECT_EQ(prerender_export_cards(project, progress), project);
    EXPECT_TRUE(world.server.requests().empty()) << "no card engine download";
}

TEST(PrerenderExportCards, NoBrowserAndAFailedEngineDownloadGivesTheDownloadsSentence) {
    NoBrowserWorld world;
    ExportProgress progress;
    EXPECT_EQ(prerender_export_cards(project_with_card(), progress),
              std::unexpected(std::string(
                  "Couldn't reach the card engine download. Check the internet connection.")));
    // Shows that the sentence came from a download that was tried, not from a refusal before any
    // request.
    EXPECT_FALSE(world.server.requests().empty());
}

TEST(PrerenderExportCards, ACardThatCannotBeDrawnStopsThePreparation) {
    const test::CardEnginePlaces places;
    const fs::path broken = places.root() / "broken-browser";
    test::write_file(broken, "#!/bin/sh\nexit 3\n");
    fs::permissions(broken, fs::perms(0755));
    const test::ScopedEnv browser("TAVROLIN_BROWSER", broken.string());

    ExportProgress progress;
    const auto prepared = prerender_export_cards(project_with_card(), progress);
    ASSERT_FALSE(prepared);
    EXPECT_TRUE(prepared.error().starts_with("A card couldn't be drawn: ")) << prepared.error();
    // The prefix has 26 characters and its `sizeof` is 27, so at least two characters of reason
    // must follow it.
    EXPECT_GT(prepared.error().size(), sizeof "A card couldn't be drawn: ") << "the engine's why";
}

TEST(PrerenderExportCards, TheCopysCardsTakeTheRenderedSizeAndTiming) {
    const test::RealCardEngine engine;
    test::within(120s, [] {
        const Project project = project_with_card();
        ExportProgress progress;
        const auto prepared = prerender_export_cards(project, progress);
        ASSERT_TRUE(prepared) << prepared.error();
        EXPECT_EQ(project, project_with_card()) << "the project given is not changed";

        ASSERT_EQ(prepared->elements.size(), 2u);
        EXPECT_EQ(prepared->elements[0], project.elements[0]);
        const Web& card = std::get<Web>(prepared->elements[1].kind);
        // The browser measures the height, so only a range is checked: the paragraph alone takes
        // 120, and the card has to come out higher than that.
        EXPECT_GT(card.h, 120.0f);
        EXPECT_LT(card.h, 400.0f);
        EXPECT_EQ(card.frames, 0.0f) << "a still card";
        EXPECT_EQ(card.w, 600.0f);
        // Only the three measured fields are copied over from the result, so the comparison below
        // fails if the preparation touches anything else in the project.
        Project expected = project;
        Web& expected_card = std::get<Web>(expected.elements[1].kind);
        expected_card.h = card.h;
        expected_card.frames = card.frames;
        expected_card.fps = card.fps;
        EXPECT_EQ(*prepared, expected) << "nothing else changes";
    });
}

}  // namespace
}  // namespace tav
