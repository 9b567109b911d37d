/*
 * Each test plants a finished render in the card frame cache under the card's current key, runs
 * card_frames_step and reads back what the step wrote to the card. The key comes from the item's
 * id, kind and color, so the card must be fully edited before ready() is called. The cache is
 * reached through free functions rather than through the app, so the fixture erases the entries it
 * planted when it goes.
 */
#include "app/card_frames_step.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/editor_app.h"
#include "render/card_frames.h"
#include "render/card_key.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

// An editor whose one item is a card, with the card frame cache's state for it in its hands.
struct CardFixture : test::EditorFixture {
    CardFixture() {
        app->project = new_project();
        app->project.elements.push_back(
            new_element(app->project,
                        Web{.card = Card{.template_key = "stat", .fields = {{"value", "42%"}}},
                            .w = 900.0f,
                            .h = 400.0f,
                            .frames = 0.0f,
                            .fps = 0.0f},
                        {0, 0}));
        item().reveal = Reveal::Draw;
        item().draw_secs = 1.0f;
    }
    ~CardFixture() {
        with_card_frame_cache([&](CardFrameCache& cache) {
            for (const std::string& set : keys_set)
                cache.frames.erase(set);
        });
    }

    // Needs a non-empty project, as do web() and key(), which go through it; none of them may be
    // called once the elements are cleared.
    Element& item() { return app->project.elements.front(); }
    Web& web() { return std::get<Web>(item().kind); }
    std::string key() { return card_key(item().id, item().kind, item().color)->key; }
    // Records the key before storing under it, so the destructor can find the entry. Zero frames
    // makes a still card.
    void ready(float h, uint32_t frames, float fps, float secs) {
        keys_set.push_back(key());
        set_card_render(key(), CardReady{Baked{.w = 900.0f,
                                               .h = h,
                                               .px = {1800, 800},
                                               .frames = frames,
                                               .fps = fps,
                                               .secs = secs}});
    }

    // A card edited between two ready() calls leaves entries under both its old and new key, so
    // one key would not be enough.
    std::vector<std::string> keys_set;
    test::TempDir temp;  // no finished folders on disk
    // Declared after temp because its initializer reads temp's path.
    test::ScopedEnv data{"XDG_DATA_HOME", temp.path().string()};
};

TEST(CardFramesStep, ACardTakesItsRenderAndTheEntranceThatSuitsIt) {
    CardFixture f;
    card_frames_step(*f.app);
    EXPECT_EQ(f.web().h, 400.0f) << "nothing is rendered yet";

    f.ready(412.0f, 48, 24.0f, 2.0f);
    card_frames_step(*f.app);
    EXPECT_EQ(f.web().h, 412.0f);
    EXPECT_EQ(f.web().frames, 48.0f);
    EXPECT_EQ(f.web().fps, 24.0f);
    EXPECT_EQ(f.item().reveal, Reveal::Instant);
    EXPECT_EQ(f.item().draw_secs, 2.0f);

    // Rendered again as a still card.
    f.ready(412.0f, 0, 24.0f, 0.0f);
    card_frames_step(*f.app);
    EXPECT_EQ(f.web().frames, 0.0f);
    EXPECT_EQ(f.item().reveal, Reveal::Wipe);
    // The still render brings 0 s, yet the 2 s taken from the animated one stay.
    EXPECT_EQ(f.item().draw_secs, 2.0f);
}

TEST(CardFramesStep, OnlyANewlyAnimatedCardChangesItsEntrance) {
    // With frames_before at 0, the 48-frame render makes the card newly animated, and Draw, Wipe
    // and Stages give way to Instant while Fade is kept.
    const struct {
        Reveal reveal;
        float frames_before;
        float secs;
        Reveal expected;
        float expected_draw;
    } cases[] = {
        {Reveal::Draw, 0.0f, 2.0f, Reveal::Instant, 2.0f},
        {Reveal::Wipe, 0.0f, 2.0f, Reveal::Instant, 2.0f},
        {Reveal::Stages, 0.0f, 2.0f, Reveal::Instant, 2.0f},
        {Reveal::Fade, 0.0f, 2.0f, Reveal::Fade, 2.0f},
        {Reveal::Draw, 30.0f, 0.2f, Reveal::Draw, 0.5f},  // already animated; draws 0.5 s at least
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << enum_name(c.reveal) << " " << c.frames_before);
        CardFixture f;
        f.item().reveal = c.reveal;
        f.web().frames = c.frames_before;
        f.ready(400.0f, 48, 24.0f, c.secs);
        card_frames_step(*f.app);
        EXPECT_EQ(f.item().reveal, c.expected);
        EXPECT_EQ(f.item().draw_secs, c.expected_draw);
    }
}

TEST(CardFramesStep, AHeightWithinHalfAUnitIsLeftAlone) {
    CardFixture f;
    f.item().reveal = Reveal::Instant;
    // 400.3 is 0.3 away from the card's 400, so the height stays. The card was still before and
    // after, so Instant does not turn into Wipe as it does when an animated card becomes still.
    f.ready(400.3f, 0, 0.0f, 0.0f);
    card_frames_step(*f.app);
    EXPECT_EQ(f.web().h, 400.0f);
    EXPECT_EQ(f.item().reveal, Reveal::Instant);
}

TEST(CardFramesStep, AnEditedCardIsLookedUpByItsNewKey) {
    CardFixture f;
    f.ready(412.0f, 0, 0.0f, 0.0f);
    card_frames_step(*f.app);
    ASSERT_EQ(f.web().h, 412.0f);
    // From here key() is computed from the edited fields, so the next render is stored for the new
    // text.
    f.web().card.fields["value"] = "43%";
    f.ready(520.0f, 0, 0.0f, 0.0f);
    card_frames_step(*f.app);
    EXPECT_EQ(f.web().h, 520.0f);
    f.app->project.elements.clear();
    card_frames_step(*f.app);
    EXPECT_TRUE(f.app->textures.card_keys.items.empty()) << "a deleted card's key is let go";
}

}  // namespace
}  // namespace tav
