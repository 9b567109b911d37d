// Cards rendered by the real browser into a frame cache in a temporary data folder. Each test
// starts as few browsers as it can and puts the one it has through several renders.
#include "cards/card_renderer.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "cards/card_capture_p.h"
#include "cards/card_document.h"
#include "cards/card_font_css.h"
#include "cards/card_kinds.h"
#include "cards/card_render_plan_p.h"
#include "cards/devtools_client.h"
#include "gfx/png.h"
#include "render/card_frames.h"
#include "tests/cards/browser_traces.h"
#include "tests/cards/card_engine_places.h"
#include "tests/cards/card_test_engine.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using test::card_job;
using test::html_card;
using Clock = std::chrono::steady_clock;

// The names in the card's finished folder, sorted.
std::vector<std::string> folder_names(const CardJob& job) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(card_dir(job.key)))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

// f0000.png ... and meta.json, as a finished folder of `frames` frames holds them.
std::vector<std::string> finished_names(uint32_t frames) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < frames; ++i)
        names.push_back(fmt::format("f{:04}.png", i));
    names.emplace_back("meta.json");
    return names;
}

// The record is on disk as meta.json and in the frame map, and no work folder is left.
void expect_finished(const CardJob& job, const Baked& baked) {
    EXPECT_EQ(read_card_meta(job.key), baked);
    EXPECT_EQ(load_card_frames(job.key), CardRender(CardReady{baked}));
    EXPECT_FALSE(fs::exists(card_dir(card_work_source(job.key))));
    EXPECT_EQ(gfx::read_png_size(card_frame_path(job.key, 0)), baked.px);
}

// The opacity of the pixel at (x, y) of a frame.
uint8_t alpha_at(const CardJob& job, uint32_t frame, uint32_t x, uint32_t y) {
    const auto image = gfx::read_png(card_frame_path(job.key, frame));
    EXPECT_TRUE(image.has_value()) << image.error();
    if (!image || x >= image->width || y >= image->height) return 0;
    return image->bytes[(std::size_t{y} * image->width + x) * 4 + 3];
}

// The browser of the shared slot, with its process group and profile for the traces check.
struct SlotBrowser {
    pid_t pid = 0;
    fs::path profile;
};
SlotBrowser slot_browser() {
    HeldBrowserSession held = hold_browser_session();
    if (!held.session()) return {};
    return {held.session()->process.pid(), held.session()->profile_dir};
}

// A whole document whose script swaps the page object for one that reports `secs`.
CardJob page_object_stub(std::string_view secs) {
    return card_job(
        html_card(fmt::format("<!doctype html><html><head></head><body style=\"margin:0\">"
                              "<div style=\"height:8px;background:#c33\"></div><script>"
                              "window.brenso = {{__seek() {{ return 0; }}, __duration: () => {}}};"
                              "</script></body></html>",
                              secs),
                  "", true),
        64.0f);
}

TEST(CardRenderer, RendersStillsAndAnimationsIntoTheCache) {
    test::RealCardEngine engine;
    test::within(180s, [&] {
        // A still card: one frame at twice its CSS size, taken once its entrances are over.
        Card stat = *new_card("stat");
        stat.animate = false;
        stat.fields["value"] = "$1,200";
        const CardJob still = card_job(stat, 899.6f);
        const auto still_baked = render_card(still);
        ASSERT_TRUE(still_baked.has_value()) << still_baked.error();
        EXPECT_EQ(still_baked->w, 900.0f);
        EXPECT_GT(still_baked->h, 100.0f);
        const std::array<uint32_t, 2> doubled{1800, static_cast<uint32_t>(still_baked->h) * 2};
        EXPECT_EQ(still_baked->px, doubled);
        EXPECT_EQ(still_baked->frames, 0u);
        EXPECT_EQ(still_baked->fps, 25.0f);
        EXPECT_EQ(still_baked->secs, 0.0f);
        expect_finished(still, *still_baked);
        EXPECT_EQ(folder_names(still), finished_names(1));
        EXPECT_EQ(alpha_at(still, 0, 0, 0), 0) << "a card's page is transparent";

        // Its number counts up on the page clock, which the page is still showing.
        auto number_at = [](std::string_view secs) {
            return test::evaluated(fmt::format(
                "brenso.__seek({}); document.querySelector('[data-count]').textContent", secs));
        };
        EXPECT_EQ(number_at("0"), "$0");
        EXPECT_EQ(number_at("1.8"), "$1,200");
        EXPECT_EQ(number_at("60"), "$1,200");

        // A bar that grows for 2 s: 51 frames at 1.5 times the CSS size, one every 0.04 s.
        const CardJob growing = card_job(
            html_card(R"(<div id="bar"></div>)",
                      "#card{padding:0} #bar{height:20px;background:#c33;animation:grow 2s linear}"
                      "@keyframes grow{from{width:0}to{width:200px}}",
                      true),
            300.0f);
        // While it renders, its state counts the frames taken.
        std::vector<CardRendering> progress;
        // A stop asked after the third frame ends the render there and leaves nothing behind: no
        // folder and no state, so the next request renders the card afresh.
        std::stop_source stopping;
        uint32_t taken_before_stop = 0;
        const auto stopped = render_card(growing, {.frame_taken =
                                                       [&](uint32_t taken, uint32_t) {
                                                           taken_before_stop = taken;
                                                           if (taken == 3) stopping.request_stop();
                                                       },
                                                   .stop = stopping.get_token()});
        ASSERT_FALSE(stopped.has_value());
        EXPECT_EQ(stopped.error(), card_render_stopped);
        EXPECT_EQ(taken_before_stop, 3u);
        EXPECT_FALSE(std::filesystem::exists(card_dir(growing.key)));
        EXPECT_FALSE(std::filesystem::exists(card_dir(card_work_source(growing.key))));
        EXPECT_FALSE(load_card_frames(growing.key).has_value());

        const auto growing_baked = render_card(
            growing, {.frame_taken = [&](uint32_t taken, uint32_t count) {
                with_card_frame_cache([&](CardFrameCache& cache) {
                    progress.push_back(std::get<CardRendering>(cache.frames.at(growing.key)));
                });
                EXPECT_EQ(progress.back(),
                          (CardRendering{.frames_taken = taken, .frame_count = count}));
            }});
        ASSERT_TRUE(growing_baked.has_value()) << growing_baked.error();
        // The count comes before the first frame.
        ASSERT_EQ(progress.size(), 52u);
        EXPECT_EQ(progress.front(), (CardRendering{.frames_taken = 0, .frame_count = 51}));
        EXPECT_EQ(progress.back(), (CardRendering{.frames_taken = 51, .frame_count = 51}));
        EXPECT_EQ(*growing_baked, (Baked{.w = 300.0f,
                                         .h = 20.0f,
                                         .px = {450, 30},
                                         .frames = 51,
                                         .fps = 25.0f,
                                         .secs = 2.0f}));
        expect_finished(growing, *growing_baked);
        EXPECT_EQ(folder_names(growing), finished_names(51));
        // Frame 25 is the page at 1 s: the bar is 100 CSS pixels long.
        EXPECT_EQ(alpha_at(growing, 0, 5, 15), 0);
        EXPECT_EQ(alpha_at(growing, 25, 140, 15), 255);
        EXPECT_EQ(alpha_at(growing, 25, 160, 15), 0);

        // A page object swapped for one that reports a length with no frame count (NaN, which
        // comes as null, or a negative one) gives one frame. One that reports 1e9 s gets the page
        // object's own 30 s: 751 frames, not a disk full. (That count is checked on the page's real
        // answer here; taking 751 screenshots would make this test slow.)
        for (const char* secs : {"NaN", "-1e9"}) {
            const auto baked = render_card(page_object_stub(secs));
            ASSERT_TRUE(baked.has_value()) << secs << ": " << baked.error();
            EXPECT_EQ(baked->frames, 0u) << secs;
            EXPECT_EQ(baked->secs, 0.0f) << secs;
        }
        Card endless = page_object_stub("1e9").card;
        endless.animate = false;
        ASSERT_TRUE(render_card(card_job(endless, 64.0f)).has_value());
        const CardMeasure measured = read_card_measure(test::evaluated(measure_script(), true));
        EXPECT_EQ(measured, (CardMeasure{.height = 8, .secs = 30.0f}));
        EXPECT_EQ(card_frame_count(true, measured.secs), 751u);

        // Closing the engine leaves nothing of the browser; a finished folder needs none.
        const SlotBrowser browser = slot_browser();
        ASSERT_NE(browser.pid, 0);
        close_card_engine();
        test::expect_no_traces(browser.pid, browser.profile);
        with_card_frame_cache([](CardFrameCache& cache) { cache.frames.clear(); });
        const auto again = render_card(still);
        ASSERT_TRUE(again.has_value()) << again.error();
        EXPECT_EQ(*again, *still_baked);
        EXPECT_EQ(load_card_frames(still.key), CardRender(CardReady{*still_baked}));
        const auto growing_again = render_card(growing);
        ASSERT_TRUE(growing_again.has_value()) << growing_again.error();
        EXPECT_EQ(*growing_again, *growing_baked);
        EXPECT_FALSE(hold_browser_session().session().has_value()) << "no browser was started";
    });
}

// An animation's frames taken on several pages side by side are, pixel for pixel, those one page
// takes one after another, whatever moves them: CSS animations and a seek callback, and a donut's
// growing slices, which change only part of what the page drew before. Every page refuses the
// card's requests and answers its dialogs: a page that did not would stall the render (a picture
// that never comes, a dialog that waits for ever).
TEST(CardRenderer, FramesTakenSideBySideAreThoseOfOnePage) {
    test::RealCardEngine engine;
    const struct {
        Card card;
        float width;
        uint32_t frames;
    } cases[] = {
        {html_card(R"(<div id="box"></div><p id="n"></p>)"
                   R"(<img src="http://example.com/picture.png"><script>)"
                   R"(brenso.onSeek(t => { n.textContent = (t * 100).toFixed(0); )"
                   R"(if (t > 0.5) alert('Go'); });)"
                   R"(</script>)",
                   "#box{width:40px;height:40px;background:var(--c1);"
                   "animation:turn 1.2s linear}"
                   "@keyframes turn{from{transform:translateX(0) rotate(0)}"
                   "to{transform:translateX(150px) rotate(1turn)}}",
                   true),
         240.0f, 32},
        {Card{.template_key = "chart",
              .fields = {{"title", "Shares"},
                         {"data", "Growth, 45%\nRespiration, 30%\nRepair, 15%\nStorage, 10%"},
                         {"style", "donut"}},
              .animate = true,
              .font = ""},
         1100.0f, 58},
    };
    // Seconds alone, minutes on a machine busy with other browsers; a stall is for ever.
    test::within(300s, [&] {
        HeldBrowserSession held = hold_browser_session();
        auto started = start_browser();
        ASSERT_TRUE(started.has_value()) << started.error();
        held.session() = std::move(*started);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const CardJob job = card_job(cases[i].card, cases[i].width);
            const std::string document =
                card_document(job.card, card_font_css(job.ink, job.card.font), job.width);
            auto capture = [&](std::string_view key, uint32_t pages) {
                return capture_card(*held.session(), {.key = key,
                                                      .document = document,
                                                      .css_width = card_css_width(job.width),
                                                      .animate = true,
                                                      .pages = pages});
            };
            const std::string one_page = fmt::format("web:00000000000000a{}", 2 * i);
            const std::string side_by_side = fmt::format("web:00000000000000a{}", 2 * i + 1);
            const auto alone = capture(one_page, 1);
            ASSERT_TRUE(alone.has_value()) << alone.error();
            const auto shared = capture(side_by_side, 3);
            ASSERT_TRUE(shared.has_value()) << shared.error();
            EXPECT_EQ(held.session()->helper_pages.size(), 2u);
            EXPECT_EQ(*shared, *alone);
            ASSERT_EQ(alone->frames, cases[i].frames);

            const uint32_t last = alone->frames - 1;
            std::optional<gfx::RgbaImage> first;
            for (uint32_t frame = 0; frame <= last; ++frame) {
                const auto expected = gfx::read_png(card_frame_path(one_page, frame));
                const auto taken = gfx::read_png(card_frame_path(side_by_side, frame));
                ASSERT_TRUE(expected.has_value()) << expected.error();
                ASSERT_TRUE(taken.has_value()) << taken.error();
                EXPECT_EQ(taken->width, expected->width) << "frame " << frame;
                EXPECT_EQ(taken->height, expected->height) << "frame " << frame;
                EXPECT_TRUE(taken->bytes == expected->bytes) << "card " << i << " frame " << frame;
                if (!first) {
                    first = *expected;
                } else if (frame == 1 || frame == 13 || frame == last) {
                    EXPECT_FALSE(first->bytes == expected->bytes)
                        << "card " << i << " frame " << frame << " moved";
                }
            }
        }
    });
}

// The page clock stands still until the first seek: an animation that a slow page would have
// played to its end before the measure (here fonts that take 0.8 s, which the measure waits for)
// still counts.
TEST(CardRenderer, AnAnimationOverBeforeThePageIsMeasuredIsStillTaken) {
    test::RealCardEngine engine;
    test::within(60s, [&] {
        const CardJob job = card_job(
            html_card(
                R"(<div id="box"></div><script>Object.defineProperty(document.fonts, )"
                R"('ready', {get: () => new Promise(done => setTimeout(done, 800))});)"
                R"(</script>)",
                "#card{padding:0} #box{width:20px;height:20px;background:#c33;"
                "animation:slide .4s linear}@keyframes slide{to{transform:translateX(100px)}}",
                true),
            240.0f);
        const auto baked = render_card(job);
        ASSERT_TRUE(baked.has_value()) << baked.error();
        EXPECT_EQ(baked->secs, 0.4f);
        EXPECT_EQ(baked->frames, 11u);
        // Halfway, the box has left its place.
        EXPECT_EQ(alpha_at(job, 0, 15, 15), 255);
        EXPECT_EQ(alpha_at(job, 5, 15, 15), 0);
    });
}

// A render that waited for the browser while another render of its key finished the folder takes
// that folder as it is: no browser starts (none is to be found here) and nothing is drawn again.
TEST(CardRenderer, TakesTheFolderThatAnotherRenderFinishedMeanwhile) {
    test::CardEnginePlaces places;
    const CardJob job = card_job(*new_card("stat"), 900.0f);
    const Baked other{.w = 900, .h = 300, .px = {4, 2}, .frames = 0, .fps = 25, .secs = 0};
    std::expected<Baked, std::string> rendered;
    std::optional<HeldBrowserSession> other_render = hold_browser_session();
    std::thread waiting([&] { rendered = render_card(job); });
    test::within(10s, [&] {
        while (with_card_frame_cache(
            [&](CardFrameCache& cache) { return !cache.frames.contains(job.key); }))
            std::this_thread::sleep_for(5ms);
    });
    fs::create_directories(card_dir(job.key));
    EXPECT_TRUE(gfx::write_png(card_frame_path(job.key, 0), 4, 2, std::vector<uint8_t>(4 * 2 * 4)));
    test::write_file(card_dir(job.key) / "meta.json", write_baked_json(other));
    other_render.reset();
    waiting.join();
    ASSERT_TRUE(rendered.has_value()) << rendered.error();
    EXPECT_EQ(*rendered, other);
    expect_finished(job, other);
}

TEST(CardRenderer, TriesAgainWithANewBrowserUnlessTheScriptIsToBlame) {
    test::RealCardEngine engine;
    test::within(120s, [&] {
        // A browser that died since the last render: the first try meets a closed connection.
        auto started = start_browser();
        ASSERT_TRUE(started.has_value()) << started.error();
        ASSERT_TRUE(started->process.kill().has_value());
        const SlotBrowser dead{started->process.pid(), started->profile_dir};
        hold_browser_session().session() = std::move(*started);
        const CardJob plain = card_job(html_card("<p>Hello</p>", "", false), 300.0f);
        const auto rendered = render_card(plain);
        ASSERT_TRUE(rendered.has_value()) << rendered.error();
        const SlotBrowser second = slot_browser();
        EXPECT_NE(second.pid, 0);
        EXPECT_NE(second.pid, dead.pid);
        test::expect_no_traces(dead.pid, dead.profile);

        // A script that never ends fails at once: a new browser would meet the same script. The
        // read wait is cut short, so a second try's browser, waiting the whole 15 s, would show.
        hold_browser_session().session()->devtools.reply_wait = 2s;
        const CardJob looping =
            card_job(html_card("<script>for (;;) {}</script>", "", false), 300.0f);
        // Frames this process left from an earlier try go with the failure.
        const fs::path work = card_dir(card_work_source(looping.key));
        fs::create_directories(work);
        test::write_file(work / "f0000.png", "png");
        const auto start = Clock::now();
        const auto failed = render_card(looping);
        const std::string ran_too_long =
            "The card's script ran too long and was stopped. Look for an endless loop.";
        ASSERT_FALSE(failed.has_value());
        EXPECT_EQ(failed.error(), ran_too_long);
        EXPECT_LT(Clock::now() - start, 10s);
        EXPECT_FALSE(hold_browser_session().session().has_value());
        test::expect_no_traces(second.pid, second.profile);
        EXPECT_EQ(load_card_frames(looping.key), CardRender(CardFailed{ran_too_long}));
        EXPECT_FALSE(fs::exists(card_dir(looping.key)));
        EXPECT_FALSE(fs::exists(work));
    });
}

// What the browser keeps of its own (crash-report settings, desktop settings' cache, certificate
// store) goes into its profile and with it: the user's config, cache and home folders get nothing.
TEST(CardRenderer, WritesNothingIntoTheUsersOwnFolders) {
    test::RealCardEngine engine;
    const fs::path& root = engine.places().root();
    const char* const own[] = {"config", "cache", "home"};
    for (const char* folder : own)
        fs::create_directories(root / folder);
    test::within(60s, [&] {
        Card stat = *new_card("stat");
        stat.animate = false;
        const auto rendered = render_card(card_job(stat, 400.0f));
        ASSERT_TRUE(rendered.has_value()) << rendered.error();
        close_card_engine();
        for (const char* folder : own)
            EXPECT_EQ(test::names_in(root / folder), std::set<std::string>()) << folder;
    });
}

}  // namespace
}  // namespace tav
